#pragma once

#include <memory>
#include <string>

#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "velmora/gui/Scene.hpp"

namespace velmora::gui::scenes {

// The credits: a light panel with the makers and the bundled libre assets,
// the maker's logo, three link icons that open the project's pages after a
// confirmation, and the exit icon. Built once and kept in the scene cache;
// a question left open goes with the visit, so the next one starts clean.
class About : public Scene {
public:
    static constexpr double WIDTH = 810;
    static constexpr double HEIGHT = 810;

    // The project's own pages. Only these addresses are ever opened, and
    // only after the player has confirmed.
    static inline const std::string SOURCE_ADDRESS = "https://quillory.example/source";
    static inline const std::string ISSUES_ADDRESS = "https://quillory.example/issues";
    static inline const std::string RELEASES_ADDRESS = "https://quillory.example/releases";

    // Told, with the address after it, when the desktop cannot open a link.
    static inline const std::string LINK_FAILED_TEXT =
        "The web link could not be opened.\nPlease open it in your web browser:\n";

    // The panel's texts, in the HTML subset of the text fields.
    static std::string creditsHtml();
    static std::string footerHtml();

    explicit About(SceneManager* manager);

    virtual void back();
    // Asks first; the address goes to the desktop's browser only on Confirm,
    // and when the desktop cannot open it the player is told where to go.
    virtual void openLink(const std::string& address);

    void eventKeyDown(platform::events::KeyboardEvent& event) override;

    std::shared_ptr<platform::display::Sprite> panel;
    std::shared_ptr<platform::display::TextField> credits;
    std::shared_ptr<platform::display::TextField> footer;
    std::shared_ptr<platform::display::Sprite> logo;
    // The people icon: the issue tracker, where players report and discuss.
    std::shared_ptr<platform::display::Sprite> issuesLink;
    // The globe: the source repository.
    std::shared_ptr<platform::display::Sprite> sourceLink;
    // The news sheet: the releases page.
    std::shared_ptr<platform::display::Sprite> releasesLink;
    std::shared_ptr<platform::display::Sprite> exitIcon;

private:
    std::shared_ptr<platform::display::Sprite> linkIcon(const std::shared_ptr<platform::display::BitmapData>& art,
                                                        double y, const std::string& address);
};

}  // namespace velmora::gui::scenes
