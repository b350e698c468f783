#include "velmora/gui/Popup.hpp"

#include <algorithm>
#include <limits>

#include "velmora/gui/Button.hpp"
#include "velmora/gui/TextFit.hpp"

namespace velmora::gui {

using platform::display::TextField;
using platform::events::Event;
using platform::events::MouseEvent;

namespace {
// Texts are shown half as large again as their format.
constexpr double TEXT_SCALE = 1.5;
// Between the message and the hint.
constexpr double GAP = 20;
constexpr double CORNER = 10;
// The widest a plain text runs before it wraps, in design units: the panel
// around it stays inside the 1200-unit screen.
constexpr double MAX_PLAIN_WIDTH = 1000;
constexpr double NOT_CUT = std::numeric_limits<double>::infinity();
}  // namespace

Popup::Popup(const std::string& text, std::function<void()> click, std::optional<int> color, bool skipLayout)
    : bgcol(color.value_or(DEFAULT_COLOR)), click(std::move(click)) {
    textField = Button::createTextField(false, TEXT_SCALE);
    textField->setHtmlText(text);
    addChild(textField);

    dismissText = Button::createTextField(false, TEXT_SCALE);
    dismissText->setText("Click this message to dismiss it");
    addChild(dismissText);

    // Only a plain popup lays itself out here: a derived panel is not built
    // yet and lays itself out at the end of its own constructor.
    if (!skipLayout) Popup::updateElementPositions();

    addEventListener(MouseEvent::CLICK, [this](Event& event) { eventClick(static_cast<MouseEvent*>(&event)); });
}

bool Popup::hasDismissText() const {
    return !dismissText->text().empty();
}

double Popup::getWidth() {
    return std::max(textField->width(), dismissText->width()) + BORDER;
}

double Popup::getHeight() {
    double h = textField->height() + BORDER;
    if (hasDismissText()) h += dismissText->height() + GAP;
    return h;
}

void Popup::updateElementPositions() {
    textField->setX(-textField->width() / 2);
    textField->setY(BORDER / 2 - getHeight() / 2);
    dismissText->setX(-dismissText->width() / 2);
    dismissText->setY(hasDismissText() ? textField->y() + textField->height() + GAP : 0);
}

void Popup::setDismissText(const std::string& text) {
    dismissText->setText(text);
    updateElementPositions();
    draw();
}

std::shared_ptr<TextField> Popup::getTextField() {
    return textField;
}

void Popup::eventClick(MouseEvent* event) {
    if (event) event->stopImmediatePropagation();
    if (click) click();
}

void Popup::setText(const std::string& text) {
    textField->setHtmlText(text);
    updateElementPositions();
    draw();
}

void Popup::setPlainText(const std::string& text) {
    textField->setWordWrap(false);
    textField->setText(text);
    // An error quoting a file may be wider than the screen: it wraps.
    if (textField->width() > MAX_PLAIN_WIDTH) {
        textField->setWordWrap(true);
        textField->setWidth(MAX_PLAIN_WIDTH / textField->scaleX());
    }
    updateElementPositions();
    draw();
}

void Popup::fitHeight(double height) {
    if (!(textField->format() == textField->defaultTextFormat())) {
        textField->setTextFormat(textField->defaultTextFormat());
    }
    if (textField->cutWidth() != NOT_CUT || textField->cutHeight() != NOT_CUT) textField->setCut(NOT_CUT, NOT_CUT);
    const double around = getHeight() - textField->height();
    fitText(*textField, std::numeric_limits<double>::infinity(), height - around);
    updateElementPositions();
    draw();
}

void Popup::draw() {
    graphics().clear();
    const bool shown = !textField->text().empty();
    textField->setVisible(shown);
    dismissText->setVisible(shown);
    if (!shown) return;
    const double w = getWidth();
    const double h = getHeight();
    graphics().beginFill(static_cast<std::uint32_t>(bgcol), 1);
    graphics().drawRoundRect(-w / 2, -h / 2, w, h, CORNER, CORNER);
    graphics().endFill();
    setCacheAsBitmap(true);
}

}  // namespace velmora::gui
