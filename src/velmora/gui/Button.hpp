#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/MouseEvent.hpp"

namespace velmora::gui {

// The labelled push button: the button art stretched to the button's size
// with the label centred on it, all centred on the button's own origin. The
// label cannot change after construction, and the button has no hover,
// pressed or disabled look.
//
// A click is stopped before the callback runs, so neither the panel or menu
// holding the button nor the scene ever sees it.
class Button : public platform::display::Sprite {
public:
    // `textScale` defaults to 1 and `inverted` to false. The inverted face is
    // dark with a white label, the normal one light with a black label. A
    // button without a callback still swallows its clicks.
    Button(double width, double height, std::optional<double> textScale, std::optional<bool> inverted,
           const std::string& text, std::function<void()> callback);

    // A text field as every panel and button of the game shows text: the
    // game font, sized to its text from the left, not selectable, in the
    // small format (white or black) and shown at `scale`.
    static std::shared_ptr<platform::display::TextField> createTextField(bool white, double scale);

private:
    void eventClick(platform::events::MouseEvent& event);

    std::function<void()> callback_;
};

}  // namespace velmora::gui
