#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmora/gui/Button.hpp"
#include "velmora/gui/Popup.hpp"

namespace velmora::gui {

// A popup asking a question: the message with a confirm and a cancel button
// under it and no dismiss hint. Only the buttons answer clicks; a click on
// the panel beside them travels on to the scene as if the panel were not
// there. The confirmation never removes itself: the callbacks decide.
class Confirmation : public Popup {
public:
    static constexpr double BORDER = 50;
    static constexpr double BUTTON_WIDTH = 130;
    static constexpr double BUTTON_HEIGHT = 60;
    static constexpr double BUTTON_SCALE = 1.5;

    // Null labels read "Confirm" and "Cancel"; a null colour is the default.
    Confirmation(const std::string& text, std::function<void()> confirm, std::function<void()> cancel,
                 std::optional<std::string> confirmLabel = std::nullopt,
                 std::optional<std::string> cancelLabel = std::nullopt,
                 std::optional<int> color = Popup::DEFAULT_COLOR);

    // Does nothing: the click is neither stopped nor answered.
    void eventClick(platform::events::MouseEvent* event) override;
    void updateElementPositions() override;
    double getWidth() override;
    double getHeight() override;

    std::shared_ptr<Button> confirmButton;
    std::shared_ptr<Button> cancelButton;
};

}  // namespace velmora::gui
