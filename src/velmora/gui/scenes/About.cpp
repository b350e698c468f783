/*
 * Builds the credits scene: a WIDTH by HEIGHT panel centred on the scene's origin holds the
 * credits text at its top-left, the version footer at its bottom-right, the logo in the middle and
 * three link icons stacked on its right edge, with the exit icon added to the scene itself. A
 * click on a link icon goes to openLink, which asks for confirmation and only then hands the
 * address to the operating system. If the operating system cannot open it, the player is told the
 * address. The exit icon and the Escape key both leave through back, which pops this scene.
 */
#include "velmora/gui/scenes/About.hpp"

#include "platform/display/Bitmap.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/MenuParts.hpp"

namespace velmora::gui::scenes {

using platform::display::Sprite;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;

namespace {
constexpr double TEXT_INSET = 20;
constexpr double LOGO_HEIGHT = 400;
constexpr double LINK_SIZE = 70;
// The link icons stand this far over the panel's right edge.
constexpr double LINK_OVERHANG = 20;
constexpr double LINK_STEP = 75;
}  // namespace

std::string About::creditsHtml() {
    return "<b><u>Quillory</u></b><br>"
           "A hospital for monsters, made by Tessavane.<br>"
           "<br>"
           "<b><u>Bundled assets</u></b><br>"
           "Font: Lato by \xC5\x81ukasz Dziedzic, SIL Open Font License 1.1<br>"
           "Music played with the Fluid (R3) SoundFont, MIT licence<br>"
           "Art, sounds and music: original work for Quillory";
}

std::string About::footerHtml() {
    return "<b>Quillory " + VelmoraMain::VERSION + "</b> \xC2\xB7 licences in <u>assets/LICENSES.md</u>";
}

About::About(SceneManager* manager) : Scene(manager) {
    panel = MenuParts::panel(WIDTH, HEIGHT);
    addChild(panel);

    credits = MenuParts::textField(true, false);
    credits->setHtmlText(creditsHtml());
    // The panel is centred on its own origin, so subtracting half its size puts the text's
    // top-left corner 20 units inside the panel's top-left corner: 20 - 405 = -385 on both axes.
    credits->setX(TEXT_INSET - WIDTH / 2);
    credits->setY(TEXT_INSET - HEIGHT / 2);
    panel->addChild(credits);

    footer = MenuParts::textField(true, false);
    footer->setHtmlText(footerHtml());
    // The footer is placed only after its HTML is set, because its measured width and height
    // decide where it goes. Its bottom-right corner then sits 20 units inside the panel's
    // bottom-right corner.
    footer->setX(WIDTH / 2 - footer->width() - TEXT_INSET);
    footer->setY(HEIGHT / 2 - footer->height() - TEXT_INSET);
    panel->addChild(footer);

    logo = MenuParts::picture(Resources::getMakerLogoGraphic(), LOGO_HEIGHT);
    logo->setX(-logo->width() / 2);
    logo->setY(-logo->height() / 2);
    panel->addChild(logo);

    // All three icons share one column. The issues icon is at the panel's vertical centre, the
    // source icon is one 75-unit step above it and the releases icon is one step below it.
    issuesLink = linkIcon(Resources::getFacebookIcon(), 0, ISSUES_ADDRESS);
    sourceLink = linkIcon(Resources::getWebIcon(), -LINK_STEP, SOURCE_ADDRESS);
    releasesLink = linkIcon(Resources::getTwitterIcon(), LINK_STEP, RELEASES_ADDRESS);

    exitIcon = MenuParts::exitIcon();
    exitIcon->addEventListener(MouseEvent::CLICK, [this](Event& event) {
        // Every click handler here stops the event, so no listener further along handles the same
        // click as well.
        event.stopImmediatePropagation();
        back();
    });
    addChild(exitIcon);
}

std::shared_ptr<Sprite> About::linkIcon(const std::shared_ptr<platform::display::BitmapData>& art, double y,
                                        const std::string& address) {
    auto icon = std::make_shared<Sprite>();
    icon->addChild(Resources::createBitmap(art));
    icon->setWidth(LINK_SIZE);
    icon->setHeight(LINK_SIZE);
    // With WIDTH 810, each icon's left edge is at 405 - 70 + 20 = 355, so it spans 355 to 425 and
    // overhangs the panel's right edge at 405.
    icon->setX(WIDTH / 2 - LINK_SIZE + LINK_OVERHANG);
    icon->setY(y);
    icon->addEventListener(MouseEvent::CLICK, [this, address](Event& event) {
        event.stopImmediatePropagation();
        openLink(address);
    });
    panel->addChild(icon);
    return icon;
}

void About::back() {
    manager->popCurrentScene();
}

void About::openLink(const std::string& address) {
    MenuParts::ask(
        *this, "Continue to web link? \r\n(" + address + ")",
        [this, address] {
            // A machine without a browser would otherwise show nothing at all.
            if (!platform::os::OperatingSystem::openUrl(address)) MenuParts::tell(*this, LINK_FAILED_TEXT + address);
        },
        nullptr);
}

void About::eventKeyDown(KeyboardEvent& event) {
    // Every key other than Escape is ignored by this scene.
    if (event.keyCode == KeyboardEvent::ESCAPE) back();
}

}  // namespace velmora::gui::scenes
