/*
 * Builds the first scene and sends the player from it to the level select, tutorials, options,
 * about, a random game, or out of the game. Button and icon clicks each go to one handler, which
 * stops the click and then checks the shared `haveClicked` guard; `sceneEnter` clears it. Scenes
 * that read the level-set file are built through `showMenuScene`, so a build error becomes a popup
 * over the clicked button instead of a crash. `unavailable` draws that popup and its dark circle,
 * and a click on the popup removes both. `quit` runs only while `isStill` holds.
 */
#include "velmora/gui/scenes/MainMenu.hpp"

#include <exception>

#include "velmora/Trace.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/MenuParts.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"

namespace velmora::gui::scenes {

using _MainMenu::MenuButton;
using external::Storage;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::storage::Value;

namespace {
constexpr double LOGO_HEIGHT = 280;
constexpr double LOGO_TOP = -400;
constexpr double VERSION_ALPHA = 0.7;
constexpr double PLAY_SIZE = 286;
constexpr double SMALL_SIZE = 130;
constexpr double ROW_Y = 300;
constexpr double ROW_STEP = 200;
constexpr double LOCKED_CIRCLE_ALPHA = 0.5;

// Takes null because Escape and the menu's own calls pass no event. Stopping the click keeps any
// other listener from acting on it.
void stop(MouseEvent* event) {
    if (event) event->stopImmediatePropagation();
}
}  // namespace

MainMenu::MainMenu(SceneManager* manager) : Scene(manager) {
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playMusic();

    logo = MenuParts::picture(Resources::getLogoLargeGraphic(), LOGO_HEIGHT);
    // The sprite's x is its left edge, so moving it left by half its width centres the logo on x
    // 0.
    logo->setX(-logo->width() / 2);
    logo->setY(LOGO_TOP);
    addChild(logo);

    versionLabel = MenuParts::textField(true, true);
    versionLabel->setText("Version: " + VelmoraMain::VERSION);
    // The origin is the centre of the design area, so these offsets put the label's bottom-right
    // corner on the area's bottom-right corner.
    versionLabel->setX(SceneManager::WIDTH / 2.0 - versionLabel->width());
    versionLabel->setY(SceneManager::HEIGHT / 2.0 - versionLabel->height());
    versionLabel->setAlpha(VERSION_ALPHA);
    addChild(versionLabel);

    // Returns the button so that placing it, adding it and keeping it in its member take one
    // expression.
    auto place = [this](std::shared_ptr<MenuButton> button, double x, double y) {
        button->setX(x);
        button->setY(y);
        addChild(button);
        return button;
    };
    menuPlay = place(std::make_shared<MenuButton>("play", PLAY_SIZE, [this](MouseEvent* e) { playGame(e); }), 0, 45);
    const bool randomOpen = readUnlocks();
    // A locked button still calls `playRandom`, which checks the record again and shows the locked
    // message.
    menuRandom = place(std::make_shared<MenuButton>(randomOpen ? "random" : "random_locked", SMALL_SIZE,
                                                    [this](MouseEvent* e) { playRandom(e); }),
                       -ROW_STEP, ROW_Y);
    menuHelp =
        place(std::make_shared<MenuButton>("help", SMALL_SIZE, [this](MouseEvent* e) { tutorials(e); }), 0, ROW_Y);
    menuOptions = place(std::make_shared<MenuButton>("options", SMALL_SIZE, [this](MouseEvent* e) { options(e); }),
                        ROW_STEP, ROW_Y);

    aboutIcon = MenuParts::cornerIcon("about", true);
    // The cast relies on CLICK being sent only as a `MouseEvent`.
    aboutIcon->addEventListener(MouseEvent::CLICK, [this](Event& event) { about(static_cast<MouseEvent*>(&event)); });
    addChild(aboutIcon);

    exitIcon = MenuParts::exitIcon();
    exitIcon->addEventListener(MouseEvent::CLICK, [this](Event& event) { quit(static_cast<MouseEvent*>(&event)); });
    addChild(exitIcon);

    haveClicked = false;
}

bool MainMenu::readUnlocks() {
    // A missing field gives the default record, and a field that is not a record is replaced by it
    // just below.
    Value record = Storage::readField("unlocks", "unlocks", Storage::defaultUnlocks());
    if (!record.isRecord()) record = Storage::defaultUnlocks();
    // Written back every time, also unchanged, so a damaged record is
    // repaired on the spot.
    Storage::getData("unlocks")["unlocks"] = Storage::objectToString(record);
    Storage::flushData("unlocks");
    return record.get("randomMode").asBool();
}

bool MainMenu::showMenuScene(SceneNames name, const std::shared_ptr<DisplayObject>& anchor) {
    // The level select reads the level-set file when it is built (the
    // tutorial list builds it too); a broken file is the player's to hear
    // about, not a reason to end the game.
    try {
        // Only builds the scene (or finds it built); any exception thrown while building is caught
        // here.
        manager->getScene(name);
    } catch (const std::exception& error) {
        unavailable(nullptr, anchor, velmora::message(error.what()));
        return false;
    }
    manager->setCurrentScene(name);
    return true;
}

void MainMenu::playGame(MouseEvent* event) {
    stop(event);
    if (haveClicked) return;
    haveClicked = true;
    // On failure the guard is lifted again, so the player can close the popup and retry.
    if (!showMenuScene(SceneNames::LEVELSELECT, menuPlay)) haveClicked = false;
}

void MainMenu::tutorials(MouseEvent* event) {
    stop(event);
    if (haveClicked) return;
    haveClicked = true;
    if (!showMenuScene(SceneNames::TUTORIALS, menuHelp)) haveClicked = false;
}

void MainMenu::about(MouseEvent* event) {
    stop(event);
    if (haveClicked) return;
    haveClicked = true;
    // The about scene has no failure path, so the guard stays set until `sceneEnter`.
    manager->setCurrentScene(SceneNames::ABOUT);
}

void MainMenu::options(MouseEvent* event) {
    stop(event);
    if (haveClicked) return;
    haveClicked = true;
    if (auto optionsMenu = std::dynamic_pointer_cast<OptionsMenu>(manager->getScene(SceneNames::OPTIONS)))
        optionsMenu->setInGame(false);
    manager->setCurrentScene(SceneNames::OPTIONS);
}

void MainMenu::playRandom(MouseEvent* event) {
    stop(event);
    // The lock is read from storage on every click and checked before the guard, so the locked
    // message shows even while another change is under way.
    if (!readUnlocks()) {
        unavailable(nullptr, menuRandom, RANDOM_LOCKED_TEXT);
        return;
    }
    if (haveClicked) return;
    // With no factory, or a factory that returns null, the default message shows and the guard
    // stays clear.
    auto game = gameFactory ? gameFactory(manager) : nullptr;
    if (!game) {
        unavailable(nullptr, menuRandom);
        return;
    }
    haveClicked = true;
    manager->addScene(SceneNames::GAME, game);
    manager->setCurrentScene(SceneNames::GAME);
}

void MainMenu::unavailable(MouseEvent* event, const std::shared_ptr<DisplayObject>& anchor, const std::string& text) {
    stop(event);
    if (!anchor) return;
    auto circle = std::make_shared<Sprite>();
    circle->graphics().beginFill(0x000000, 1);
    // The anchor's x and y are taken as its centre, so the circle covers the button. It is drawn
    // in the menu's own coordinates.
    circle->graphics().drawCircle(anchor->x(), anchor->y(), anchor->width() / 2);
    circle->graphics().endFill();
    circle->setAlpha(LOCKED_CIRCLE_ALPHA);
    addChild(circle);

    // The popup owns its click action: hold both pieces weakly from there.
    std::weak_ptr<Sprite> weakCircle = circle;
    // Plain text: the message may be an error quoting a file.
    auto popup = std::make_shared<Popup>("", nullptr);
    popup->setPlainText(text);
    std::weak_ptr<DisplayObject> weakPopup = popup;
    popup->click = [this, weakPopup, weakCircle] {
        // The parent checks make a second click, or a click after something else removed the
        // pieces, do nothing.
        if (auto shown = weakPopup.lock(); shown && shown->parent() == this) removeChild(shown.get());
        if (auto shown = weakCircle.lock(); shown && shown->parent() == this) removeChild(shown.get());
    };
    popup->setX(anchor->x());
    popup->setY(anchor->y());
    popup->draw();
    addChild(popup);
    // Registered as transients, as `MenuParts::ask` does, so they go when the scene is left.
    addTransient(circle);
    addTransient(popup);
}

bool MainMenu::isStill() const {
    if (haveClicked || manager->isChanging() || !manager->isShowing(*this)) return false;
    for (const auto& button : {menuPlay, menuRandom, menuHelp, menuOptions}) {
        // Each button's own flag counts too, so a click still on its way through a button blocks
        // quitting.
        if (button && button->haveClicked) return false;
    }
    return true;
}

void MainMenu::quit(MouseEvent* event) {
    stop(event);
    if (!isStill()) return;
    // Popping the first scene ends the game.
    manager->popCurrentScene();
}

void MainMenu::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode == KeyboardEvent::ESCAPE) quit(nullptr);
}

void MainMenu::sceneEnter() {
    haveClicked = false;
}

}  // namespace velmora::gui::scenes
