#include "velmora/gui/Button.hpp"

#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::Sprite;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::events::Event;
using platform::events::MouseEvent;

Button::Button(double width, double height, std::optional<double> textScale, std::optional<bool> inverted,
               const std::string& text, std::function<void()> callback)
    : callback_(std::move(callback)) {
    const bool dark = inverted.value_or(false);

    // The art is drawn at its own size and then stretched, so one document
    // serves buttons of every size.
    auto face = std::make_shared<Sprite>();
    face->graphics().drawSvg(dark ? Resources::getButtonInvertedGraphic() : Resources::getButtonGraphic());
    face->setWidth(width);
    face->setHeight(height);
    face->setX(-width / 2);
    face->setY(-height / 2);
    face->setCacheAsBitmap(true);
    addChild(face);

    // A label wider than the face overhangs it equally on both sides: the
    // text is never clipped or shrunk.
    auto label = createTextField(dark, textScale.value_or(1));
    label->setText(text);
    label->setX(-label->width() / 2);
    label->setY(-label->height() / 2);
    addChild(label);

    addEventListener(MouseEvent::CLICK, [this](Event& event) { eventClick(static_cast<MouseEvent&>(event)); });
}

std::shared_ptr<TextField> Button::createTextField(bool white, double scale) {
    auto field = std::make_shared<TextField>();
    field->setEmbedFonts(true);
    field->setAutoSize(TextFieldAutoSize::LEFT);
    field->setSelectable(false);
    field->setDefaultTextFormat(*Resources::getFormat(true, white));
    field->setScaleX(scale);
    field->setScaleY(scale);
    return field;
}

void Button::eventClick(MouseEvent& event) {
    event.stopImmediatePropagation();
    if (callback_) callback_();
}

}  // namespace velmora::gui
