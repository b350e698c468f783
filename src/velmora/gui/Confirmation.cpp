/*
 * Lays out a confirmation popup: the message on top, then two buttons side by side, with the panel
 * sized from the message and the fixed button measures. The buttons carry the caller's callbacks,
 * and positions are computed only once both buttons exist.
 */
#include "velmora/gui/Confirmation.hpp"

#include <algorithm>

namespace velmora::gui {

using platform::events::MouseEvent;

namespace {
// Between the message and the buttons, and between the two buttons.
constexpr double GAP = 10;
}  // namespace

Confirmation::Confirmation(const std::string& text, std::function<void()> confirm, std::function<void()> cancel,
                           std::optional<std::string> confirmLabel, std::optional<std::string> cancelLabel,
                           std::optional<int> color)
    : Popup(text, nullptr, color, true) {
    confirmButton = std::make_shared<Button>(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_SCALE, true,
                                             confirmLabel.value_or("Confirm"), std::move(confirm));
    addChild(confirmButton);
    cancelButton = std::make_shared<Button>(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_SCALE, true,
                                            cancelLabel.value_or("Cancel"), std::move(cancel));
    addChild(cancelButton);

    setDismissText("");
    updateElementPositions();
}

void Confirmation::eventClick(MouseEvent*) {}

double Confirmation::getWidth() {
    // At least two buttons and two gaps wide, plus the border: a message 200 wide gives max(200,
    // 280) + 50 = 330.
    return std::max(textField->width(), 2 * BUTTON_WIDTH + 2 * GAP) + BORDER;
}

double Confirmation::getHeight() {
    return textField->height() + GAP + BUTTON_HEIGHT + BORDER;
}

void Confirmation::updateElementPositions() {
    textField->setX(-textField->width() / 2);
    // Puts the message's top half the border below the panel's top edge.
    textField->setY(BORDER / 2 - getHeight() / 2);
    const double buttonY = textField->y() + textField->height() + GAP + BUTTON_HEIGHT / 2;
    // Button centres sit at -75 and +75, so their inner edges are 10 either side of the centre.
    confirmButton->setX(-(BUTTON_WIDTH / 2 + GAP));
    confirmButton->setY(buttonY);
    cancelButton->setX(BUTTON_WIDTH / 2 + GAP);
    cancelButton->setY(buttonY);
}

}  // namespace velmora::gui
