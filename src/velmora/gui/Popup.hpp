#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/MouseEvent.hpp"

namespace velmora::gui {

// The modal message panel: an HTML message with a one-line dismiss hint
// under it, on a rounded opaque background, centred on the panel's origin.
// A click on the panel is stopped and runs the creator's callback; the
// creator adds, places and removes the panel, which never removes itself.
//
// The panel's text comes from the game's texts and from level files: it is
// HTML, and the text fields escape and check it, so no text can break the
// panel. An error's text is shown as plain text instead (setPlainText): it
// quotes files, whose "<element>" names would otherwise read as markup.
//
// Derived panels replace the layout, size and drawing below; every call of
// one operation to another is virtual, so theirs runs. They build the popup
// part with skipLayout set and lay themselves out once they are complete.
class Popup : public platform::display::Sprite {
public:
    // Total margin around the texts, half on each side.
    static constexpr double BORDER = 50;
    static constexpr int DEFAULT_COLOR = 0xEDEDED;

    // A null colour is the default. The panel draws nothing of its background
    // until draw(), setText() or setDismissText() runs.
    Popup(const std::string& text, std::function<void()> click, std::optional<int> color = DEFAULT_COLOR,
          bool skipLayout = false);

    virtual void updateElementPositions();
    // Plain text; an empty hint takes the hint line out of the layout.
    virtual void setDismissText(const std::string& text);
    // The message field, for creators that change its properties (its width).
    virtual std::shared_ptr<platform::display::TextField> getTextField();
    // Stops the event (when there is one) so that the scene does not see the
    // click, then runs the callback. A null event only runs the callback.
    virtual void eventClick(platform::events::MouseEvent* event);
    // HTML.
    virtual void setText(const std::string& text);
    // Plain text, shown as written; a text too wide for the screen wraps.
    virtual void setPlainText(const std::string& text);
    // Draws the message smaller, when it must, so that the panel stands no
    // taller than `height` with its hint; a message that fits keeps its size,
    // and one that does not fit at the smallest size is cut there.
    virtual void fitHeight(double height);
    virtual double getWidth();
    virtual double getHeight();
    // The background, W x H around the origin; nothing at all, texts hidden,
    // while the message is empty.
    virtual void draw();

    std::shared_ptr<platform::display::TextField> textField;
    int bgcol;
    std::shared_ptr<platform::display::TextField> dismissText;
    std::function<void()> click;

protected:
    bool hasDismissText() const;
};

}  // namespace velmora::gui
