#include "velmora/gui/scenes/TutorialSelect.hpp"

#include <limits>

#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "velmora/Trace.hpp"
#include "velmora/fit/PlainText.hpp"
#include "velmora/gl/levels/TutorialPlace.hpp"
#include "velmora/gl/levels/Unlock.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/TextFit.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/MenuParts.hpp"

namespace velmora::gui::scenes {

using gl::levels::TutorialPlace;
using gl::levels::Unlock;
using platform::display::Sprite;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;

const std::string TutorialSelect::LOCKED_TEXT = "Play more to unlock";
const std::string TutorialSelect::TITLE = "Tutorials";

namespace {
constexpr double LABEL_X = 70;
constexpr double LOCKED_ALPHA = 0.3;
// The whole row takes the pointer, from the icon's left edge to well past
// the longest name, and no further down than the next row.
constexpr double ROW_HIT_WIDTH = 640;
// A name has the rest of the row, as the content check measures it.
static_assert(ROW_HIT_WIDTH - TutorialSelect::ICON_SIZE / 2 - LABEL_X == fit::TutorialName::ROOM);
}  // namespace

TutorialSelect::TutorialSelect(SceneManager* manager) : Scene(manager) {
    panel = MenuParts::panel(WIDTH, HEIGHT);
    addChild(panel);

    // Building the map reads the level-set file; a file it cannot use makes
    // this throw too, and the scene manager caches nothing.
    const auto select = std::dynamic_pointer_cast<LevelSelect>(this->manager->getScene(SceneNames::LEVELSELECT));
    const auto tutorials = select ? select->getTutorials() : gl::levels::LevelStatusMap{};
    for (const auto& [file, status] : tutorials) {
        auto row = std::make_shared<Sprite>();
        row->setX(ROW_X);
        const auto place = TutorialPlace::of(file);
        if (!place.matched) TRACE("Warning, no match");
        row->setY(place.y);
        row->graphics().beginFill(0x000000, 0);
        row->graphics().drawRect(-ICON_SIZE / 2, -ICON_SIZE / 2, ROW_HIT_WIDTH, ICON_SIZE);
        row->graphics().endFill();
        const int island = place.island;
        row->addEventListener(MouseEvent::CLICK, [this, file, island](Event& event) { clickRow(file, island, event); });
        tutorialButtons[file] = row;
        panel->addChild(row);
        updateTutorialIcon(file);
    }

    exitIcon = MenuParts::exitIcon();
    exitIcon->addEventListener(MouseEvent::CLICK, [this](Event& event) {
        event.stopImmediatePropagation();
        this->manager->popCurrentScene();
    });
    addChild(exitIcon);

    panel->addChild(MenuParts::title(TITLE, HEIGHT));
}

TutorialSelect::~TutorialSelect() = default;

std::shared_ptr<LevelSelect> TutorialSelect::levelSelect() {
    try {
        return std::dynamic_pointer_cast<LevelSelect>(manager->getScene(SceneNames::LEVELSELECT));
    } catch (const std::exception& error) {
        TRACE("the tutorials cannot be read: " + velmora::message(error.what()));
        return nullptr;
    }
}

void TutorialSelect::updateTutorialIcon(const std::string& file) {
    const auto row = tutorialButtons.find(file);
    if (row == tutorialButtons.end()) return;
    const auto select = levelSelect();
    // A map without the file (or none at all) keeps the row shut.
    const auto status = select ? Unlock::find(select->getTutorials(), file) : nullptr;
    const bool locked = !status || !status->allowedAccess || select->getMaxIsland() < TutorialPlace::lockIsland(file);

    row->second->removeChildren();
    auto icon = std::make_shared<Sprite>();
    icon->graphics().drawSvg(Resources::getLevelIcon(true, locked, status && status->completed));
    icon->setWidth(ICON_SIZE);
    icon->setX(-icon->width() / 2);
    icon->setHeight(ICON_SIZE);
    icon->setY(-icon->height() / 2);
    icon->setCacheAsBitmap(true);
    row->second->addChildAt(icon, 0);

    auto label = MenuParts::textField(false, false);
    label->setText(locked ? LOCKED_TEXT : select->nameShown(file));
    // The name ends where the row's reach for the pointer does, inside the
    // panel: a longer one is drawn smaller, and cut at the smallest size.
    fitText(*label, fit::TutorialName::ROOM, std::numeric_limits<double>::infinity());
    label->setAlpha(locked ? LOCKED_ALPHA : 1);
    label->setX(LABEL_X);
    label->setY(-label->height() / 2);
    row->second->addChild(label);
}

void TutorialSelect::clickRow(const std::string& file, int island, Event& event) {
    const auto select = levelSelect();
    if (!select) return;
    const auto status = Unlock::find(select->getTutorials(), file);
    // A locked row takes the click without any sign.
    if (!status || !status->allowedAccess || select->getMaxIsland() < island) return;
    event.stopImmediatePropagation();
    // One tutorial per showing: a second click during the slide builds no
    // second level.
    if (haveClicked) return;
    haveClicked = true;
    removePopup();
    const auto result = LevelSelect::buildLevel(manager, file, select.get());
    if (const auto* level = std::get_if<std::shared_ptr<Scene>>(&result)) {
        manager->addScene(SceneNames::LEVEL, *level);
        manager->setCurrentScene(SceneNames::LEVEL);
        // Started here as from the map, it is recorded the same.
        select->levelLaunched(file);
        return;
    }
    // The list stays as it was: the player reads why and may pick another.
    haveClicked = false;
    showMessage(std::get<std::string>(result), *tutorialButtons.at(file));
}

void TutorialSelect::showMessage(const std::string& text, const Sprite& row) {
    // The message would vanish into the panel of the same colour: the list
    // darkens under it, and a click on either takes both away.
    popupCover = MenuParts::cover();
    popupCover->addEventListener(MouseEvent::CLICK, [this](Event& event) {
        event.stopImmediatePropagation();
        removePopup();
    });
    addChild(popupCover);
    // The text is why the level cannot start, quoting its file: plain text.
    popup = std::make_shared<Popup>("", nullptr);
    popup->setPlainText(text);
    popup->click = [this] { removePopup(); };
    popup->draw();
    popup->setX(0);
    popup->setY(row.y());
    addChild(popup);
    addTransient(popupCover);
    addTransient(popup);
}

void TutorialSelect::removePopup() {
    for (auto* part : {static_cast<Sprite*>(popupCover.get()), static_cast<Sprite*>(popup.get())}) {
        if (part && part->parent() == this) removeChild(part);
    }
    popupCover = nullptr;
    popup = nullptr;
}

void TutorialSelect::sceneEnter() {
    haveClicked = false;
    removePopup();
    for (const auto& [file, row] : tutorialButtons) updateTutorialIcon(file);
}

void TutorialSelect::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode == KeyboardEvent::ESCAPE) manager->popCurrentScene();
}

}  // namespace velmora::gui::scenes
