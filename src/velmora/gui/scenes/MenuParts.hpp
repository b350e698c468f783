#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Scene.hpp"

namespace velmora::gui::scenes {

// The pieces every menu scene is made of, so the scenes agree on them: the
// light panel, the text fields, the corner icons, and the dark cover with a
// question on top. Never instantiated.
class MenuParts {
public:
    MenuParts() = delete;

    // Where the corner icons of the menu scenes stand: their centres lie
    // 50 in from the design area's corners.
    static constexpr double CORNER_ICON_SIZE = 60;
    static constexpr double CORNER_INSET = 50;
    static constexpr int PANEL_COLOR = 0xEDEDED;

    // The main-menu icon `name` drawn once at its own size, then stretched
    // to width x height with its top-left at the origin; cached as a bitmap.
    static std::shared_ptr<platform::display::Sprite> icon(const std::string& name, double width, double height);
    // Art drawn once at its own size, then scaled to `height` keeping its
    // proportions, its top-left at the origin; cached as a bitmap.
    static std::shared_ptr<platform::display::Sprite> picture(
        const std::shared_ptr<const platform::svg::SvgDocument>& art, double height);
    // The icon at the design area's top-left (left) or top-right corner.
    static std::shared_ptr<platform::display::Sprite> cornerIcon(const std::string& name, bool left);
    // The exit icon of every menu scene, centred on (550, -400).
    static std::shared_ptr<platform::display::Sprite> exitIcon();
    // A rounded, opaque panel of that size centred on its origin; cached.
    static std::shared_ptr<platform::display::Sprite> panel(double width, double height);
    // A text field as the menus set their texts: the game font, sized to its
    // text from the left, not selectable, in the small (16) or large (48)
    // format.
    static std::shared_ptr<platform::display::TextField> textField(bool small, bool white);
    // A scene title in the large black format at 1.5 times its size,
    // centred on x 0 with its middle 70 below the top edge of a panel of
    // that height.
    static std::shared_ptr<platform::display::TextField> title(const std::string& text, double panelHeight);

    // Black at alpha 0.7 over the whole design area: it takes every click
    // that would reach what lies under it.
    static std::shared_ptr<platform::display::Sprite> cover();

    struct Question {
        std::shared_ptr<platform::display::Sprite> cover;
        std::shared_ptr<Confirmation> confirmation;
    };
    // Adds the cover and then the confirmation, at the origin, to `scene`.
    // Either answer takes both away again and then runs its action; leaving
    // the scene takes them away unanswered.
    static Question ask(Scene& scene, const std::string& text, std::function<void()> confirm,
                        std::function<void()> cancel, std::optional<std::string> confirmLabel = std::nullopt,
                        std::optional<std::string> cancelLabel = std::nullopt);

    struct Message {
        std::shared_ptr<platform::display::Sprite> cover;
        std::shared_ptr<Popup> popup;
    };
    // Adds the cover and then a message popup centred on (0, y) to `scene`,
    // so that the message stands out from a panel of its own colour. A click
    // on either takes both away, and so does leaving the scene.
    static Message tell(Scene& scene, const std::string& text, double y = 0);
};

}  // namespace velmora::gui::scenes
