/*
 * Runs one level of play. init builds the board view over a seeded, generated hospital model,
 * together with the phase strip, the hand of rooms, the action icons and a pause menu, and
 * rebuilding repeats all of it. Each player action starts a timer that eventEnterFrame counts
 * down, stepping the model through its turn phases, refreshing the views and playing phase sounds
 * until game over raises the end card. A press picks up the cure icon, the hallway icon or a room
 * from the hand; each move previews the drop behind a dimming highlight, and the release performs
 * the action before resetCurrentAction sends the pieces home. Info cards, confirmations and the
 * menu stack in openPanels, and the top one is modalObject, which blocks board input.
 */
#include "velmora/gui/scenes/Game.hpp"

#include <algorithm>
#include <cmath>

#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenGroup.hpp"
#include "velmora/Trace.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/RandomLevelGenerator.hpp"
#include "velmora/gl/SeedChain.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TurnPhases.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiEdge.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

namespace velmora::gui::scenes {

using platform::display::DisplayObject;
using platform::display::Graphics;
using platform::display::Sprite;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::geom::Point;
using platform::tween::Tween;
using platform::tween::TweenGroup;
using platform::tween::TweenOptions;

namespace {
constexpr double AREA_WIDTH = 1200;
constexpr double AREA_HEIGHT = 900;
constexpr double COVER_ALPHA = 0.7;
constexpr double CARD_SECONDS = 0.2;
constexpr double CARD_OFFSTAGE_X = -1200;
constexpr double CARD_START_SCALE = 0.5;
constexpr double MENU_BUTTON_WIDTH = 245;
constexpr double MENU_BUTTON_HEIGHT = 105;
constexpr double MENU_BUTTON_SCALE = 2;
// The hand's right edge stands this far inside the design area.
constexpr double HAND_MARGIN = 5;
constexpr double PHASES_MARGIN = 5;
// The action icons: 30 right of the grid, 15 apart, on dark sockets.
constexpr double ACTION_COLUMN_GAP = 30;
constexpr double ACTION_TOP = 80;
constexpr double ACTION_SPACING = 15;
constexpr double SOCKET_ALPHA = 0.3;
constexpr double SOCKET_MARGIN = 2.5;
constexpr double SOCKET_CORNER = 5;
// A patient view answers the pointer within this distance (22 units).
constexpr double PATIENT_RADIUS_SQUARED = 484;
// The queue highlight, relative to the queue view.
constexpr double QUEUE_HIGHLIGHT_DX = 13.2 - 44;
constexpr double QUEUE_HIGHLIGHT_TOP = -437.5;
constexpr double QUEUE_HIGHLIGHT_WIDTH = 88;
constexpr double QUEUE_HIGHLIGHT_HEIGHT = 481.5;
// Where the cure icon snaps beside a queue patient.
constexpr double CURE_SNAP_PER_CELL = 64;
constexpr double CURE_SNAP_DX = -22;
constexpr double INVALID_ROOM_ALPHA = 0.5;
constexpr double INVALID_ROOM_SCALE = 0.9999;
constexpr double INVALID_HALLWAY_ALPHA = 0.5;
}  // namespace

Game::Game(SceneManager* manager) : Scene(manager), tweenGroup(TweenGroup::create()) {
    phaseSpeed = 1;
    phasePeriodMultiplier = 1.0;
}

Game::~Game() {
    // Nothing of this scene may run once it is gone.
    tweenGroup->stop();
}

std::shared_ptr<Game> Game::self() {
    // This needs the scene to be owned by a shared_ptr already; otherwise shared_from_this throws
    // std::bad_weak_ptr. init calls it to get the weak pointer its callbacks hold.
    return std::static_pointer_cast<Game>(shared_from_this());
}

TweenOptions Game::sceneTween() const {
    TweenOptions options;
    // All of the scene's tweens join this one group. That lets init, sceneLeave and the destructor
    // stop every one of them at once, and lets an options visit pause them.
    options.group = tweenGroup;
    return options;
}

Point Game::pointerOf(const MouseEvent& event) {
    // Stage coordinates become design coordinates, which every hit test and placement in this
    // scene works in.
    return VelmoraMain::convertPoint(Point(event.stageX, event.stageY));
}

std::shared_ptr<Sprite> Game::iconSprite(const std::shared_ptr<const platform::svg::SvgDocument>& art, double side) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().drawSvg(art);
    // The size is set after the art is drawn, so the sprite scales whatever size the art has to a
    // square of the given side.
    sprite->setWidth(side);
    sprite->setHeight(side);
    return sprite;
}

// ---------------------------------------------------------------- set-up

void Game::init(const std::string& type, bool newSeed) {
    // The old model leaves its game before its board is torn down, and the seed is taken before
    // anything is rebuilt.
    if (hospital) hospital->getObject()->leaveGame();
    const std::string seed = generateSeed(newSeed);

    // A rebuild starts from nothing: the old board's animations, handlers
    // and panels go with it.
    tweenGroup->stop();
    modelConnections.clear();
    listeners.clear();
    openPanels.clear();
    while (numChildren() > 0) removeChildAt(0);

    // The click handlers hold the scene weakly, so handing them to the board views makes no
    // ownership loop back to the scene. A click that arrives after the scene is gone does nothing.
    std::weak_ptr<Game> weak = self();
    auto clicked = [weak](const std::shared_ptr<DisplayObject>& view, MouseEvent& event) {
        if (auto scene = weak.lock()) scene->displayInfo(view, &event);
    };

    hospital = std::make_shared<GuiHospital>(
        seed, type, [clicked](const std::shared_ptr<GuiPatient>& view, MouseEvent& event) { clicked(view, event); },
        GuiHospital::DEFAULT_SIZE, tweenGroup);
    // The model's action signal is what starts the phase timer. Keeping the connection in
    // modelConnections means the next rebuild's clear() cuts it.
    modelConnections.push_back(hospital->getObject()->onActionPerformed.connect([this] { actionPerformed(); }));
    hospital->setX(BOARD_X);
    hospital->setY(BOARD_Y);
    addChild(hospital);

    phases = std::make_shared<GuiPhases>(hospital->getObject().get());
    const auto strip = phases->getRect(phases.get());
    // The strip's bounds may start off its origin (strip.x), so that offset is removed to put the
    // visible right edge exactly 5 units left of PHASES_RIGHT.
    phases->setX(PHASES_RIGHT - phases->width() - strip.x - PHASES_MARGIN);
    phases->setY(PHASES_Y);
    listeners.push_back(phases->listen(
        MouseEvent::CLICK, [this](Event& event) { displayInfo(phases, static_cast<MouseEvent*>(&event)); }));
    addChild(phases);

    buildPauseMenu();

    auto menuIcon = iconSprite(Resources::getMenuIcon(), MENU_ICON_SIZE);
    menuIcon->setX(MENU_ICON_X);
    menuIcon->setY(MENU_ICON_Y);
    menuIcon->setCacheAsBitmap(true);
    listeners.push_back(menuIcon->listen(MouseEvent::CLICK, [this](Event&) {
        // The menu icon opens the menu only while no card or question is open.
        if (!modalObject) menu->show();
    }));
    addChild(menuIcon);

    tableau = std::make_shared<GuiTableau>(
        hospital->getObject().get(), hospital.get(),
        [clicked](const std::shared_ptr<GuiRoom>& view, MouseEvent& event) { clicked(view, event); }, tweenGroup);
    const auto hand = tableau->getRect(tableau.get());
    // The hand is aligned the same way: its visible right edge ends 5 units inside the right edge
    // of the 1200-wide design area.
    tableau->setX(AREA_WIDTH / 2 - tableau->width() - HAND_MARGIN - hand.x);
    tableau->setY(HAND_Y);
    addChild(tableau);

    // A release over a cell of the grid places or replaces a room, and a press on a hand room
    // lifts it as the build selection.
    hospital->mouseUpOnIndex = [this](int x, int y) { placeOrReplace(x, y); };
    tableau->mouseDown = [this](const std::shared_ptr<GuiRoom>& view) { selectRoom(view); };

    buildSelect.reset();
    currentAction.reset();
    phasing = false;
    // lastUpdate restarts from now, so the first frame after a rebuild does not count the set-up
    // time against the phase timer.
    lastUpdate = Tween::clock()->now();

    buildActionIcons();

    // The highlight is added after the board and the icons so its dimming covers them. The menu
    // and any panel added later stay above it.
    highlightSquare = std::make_shared<Sprite>();
    highlightSquare->setMouseEnabled(false);
    addChild(highlightSquare);

    menu->updateGui();
    addChild(menu);

    // Generation fills both the hospital model and the hand model, so it has to come after both
    // views exist. The model's init and the drawing of the initial rooms follow it.
    generateLevel();
    hospital->getObject()->init();
    hospital->addInitialRooms(
        [clicked](const std::shared_ptr<GuiRoom>& view, MouseEvent& event) { clicked(view, event); });
    hospital->draw(true);

    openPanels.clear();
    modalObject.reset();
    endCardWaiting = false;
    movedClick = false;
    // A dragPrevIndex of -1 means no piece is lifted out of its place in the display list.
    dragPrevIndex = -1;
    // The cure and death baselines restart, so the first HEAL and SICK sounds of the level count
    // from zero.
    oldNumCures = 0;
    oldNumDeaths = 0;

    initComplete();
}

void Game::buildPauseMenu() {
    menu = std::make_shared<Menu>();
    menu->setTweenGroup(tweenGroup);
    // A card or confirmation the menu opens over waits under it: the menu
    // comes on top, where the player sees the panel that takes the input.
    menu->onShowOrHide = [this](bool shown) {
        if (shown) {
            // What the pointer held goes home at once, as a drop on nothing
            // would send it: the release comes under the menu, where no drop
            // is taken, and the board must not stay dimmed behind it.
            if (currentAction || buildSelect) resetCurrentAction();
            // Adding a child that is already here raises it to the top, over any card or question
            // opened before the menu.
            if (menu->parent() == this) addChild(menu);
            openPanel(menu);
        } else {
            closePanel(menu.get());
        }
    };
    auto addButton = [this](const std::string& label, std::function<void()> action) {
        menu->addChild(std::make_shared<Button>(MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT, MENU_BUTTON_SCALE, false, label,
                                                std::move(action)));
    };
    // Restart and Exit Level run through chooseFromMenu, so their question can open although a
    // panel lies under the menu. Options leaves the scene with visitingOptions set, so sceneLeave
    // only pauses the board.
    addButton("Resume", [this] { menu->hide(); });
    addButton("Restart", [this] { chooseFromMenu([this] { restart(); }); });
    addButton("Options", [this] {
        if (auto options = std::dynamic_pointer_cast<OptionsMenu>(manager->getScene(SceneNames::OPTIONS)))
            options->setInGame(true);
        visitingOptions = true;
        manager->setCurrentScene(SceneNames::OPTIONS);
    });
    addButton("Exit Level", [this] { chooseFromMenu([this] { back(); }); });
}

void Game::chooseFromMenu(const std::function<void()>& choice) {
    menu->hide();
    // The choice answers the menu, not the card or question it covered: it
    // acts as on an open board, and a question it asks goes over that panel,
    // which has the input back once the question is answered. The panel
    // under the menu is set aside only while the choice runs, so the choice
    // cannot tell from the modal state that its own question is already
    // open: `back` and `restart` keep their question and bring it back
    // instead of asking twice. Whatever the choice opened, brought back or
    // rebuilt, the top open panel is the modal one after.
    modalObject.reset();
    choice();
    modalObject = openPanels.empty() ? nullptr : openPanels.back();
}

void Game::buildActionIcons() {
    // The icon column starts 30 units right of the grid's right edge. Every slot is one icon plus
    // 15 units below the last, so slot 2 starts at 80 + 2 × (ACTION_SIZE + 15).
    const double column = hospital->x() + hospital->getSize() * GuiHospital::CELL / 2 + ACTION_COLUMN_GAP;
    auto slotY = [](int i) { return ACTION_TOP + i * (ACTION_SIZE + ACTION_SPACING); };

    // A socket's dark frame is drawn into the scaled sprite, so its design
    // units are divided by the sprite's scale.
    auto socket = [&](const std::shared_ptr<const platform::svg::SvgDocument>& art, double y) {
        auto sprite = iconSprite(art, ACTION_SIZE);
        // A zero scale would divide by zero, so the frame falls back to unscaled units then.
        const double f = sprite->scaleX() != 0 ? sprite->scaleX() : 1;
        sprite->graphics().beginFill(0x000000, SOCKET_ALPHA);
        // For example, art drawn at twice ACTION_SIZE gets a scale of 0.5, so the 2.5-unit margin
        // is drawn as 5 sprite units and shows as 2.5 design units.
        sprite->graphics().drawRoundRect(-SOCKET_MARGIN / f, -SOCKET_MARGIN / f, (ACTION_SIZE + 2 * SOCKET_MARGIN) / f,
                                         (ACTION_SIZE + 2 * SOCKET_MARGIN) / f, SOCKET_CORNER / f);
        sprite->graphics().endFill();
        sprite->setX(column);
        sprite->setY(y);
        sprite->setCacheAsBitmap(true);
        addChild(sprite);
    };
    auto holder = [&](const std::shared_ptr<const platform::svg::SvgDocument>& art, double y) {
        auto sprite = std::make_shared<Sprite>();
        auto icon = iconSprite(art, ACTION_SIZE);
        icon->setCacheAsBitmap(true);
        sprite->addChild(icon);
        sprite->setX(column);
        sprite->setY(y);
        addChild(sprite);
        return sprite;
    };

    socket(Resources::getCureActionEmbossIcon(), slotY(0));
    // The socket is drawn first and the draggable icon sits over it in the same slot.
    // cureActionPoint is the home that resetCurrentAction returns the icon to.
    cureActionSprite = holder(Resources::getCureActionIcon(), slotY(0));
    cureActionPoint = Point(column, slotY(0));
    cureActionOffset = Point(0, 0);

    socket(Resources::getHallwayActionEmbossIcon(), slotY(1));
    buildHallwaySprite = holder(Resources::getHallwayActionIcon(), slotY(1));
    buildHallwayPoint = Point(column, slotY(1));

    // Two fills, one over the other, so the inner square is darker; drawn in
    // one fill the even-odd rule would cut it out instead.
    auto frame = std::make_shared<Sprite>();
    frame->graphics().beginFill(0x000000, SOCKET_ALPHA);
    frame->graphics().drawRoundRect(-SOCKET_MARGIN, -SOCKET_MARGIN, ACTION_SIZE + 2 * SOCKET_MARGIN,
                                    ACTION_SIZE + 2 * SOCKET_MARGIN, SOCKET_CORNER);
    frame->graphics().endFill();
    frame->graphics().beginFill(0x000000, SOCKET_ALPHA);
    frame->graphics().drawRoundRect(SOCKET_MARGIN, SOCKET_MARGIN, ACTION_SIZE - 2 * SOCKET_MARGIN,
                                    ACTION_SIZE - 2 * SOCKET_MARGIN, SOCKET_CORNER);
    frame->graphics().endFill();
    frame->setX(column);
    frame->setY(slotY(2));
    frame->setCacheAsBitmap(true);
    addChild(frame);

    // The draw button has no holder and is never dragged. Its click asks drawRooms to refill the
    // hand, which drawRooms refuses while a panel is open or the model cannot act.
    drawButton = iconSprite(Resources::getDrawIcon(), ACTION_SIZE);
    drawButton->setX(column);
    drawButton->setY(slotY(2));
    drawButton->setCacheAsBitmap(true);
    listeners.push_back(drawButton->listen(MouseEvent::CLICK, [this](Event&) { drawRooms(); }));
    addChild(drawButton);
}

std::string Game::generateSeed(bool newSeed) {
    return RandomSeedRecord::next(newSeed);
}

void Game::generateLevel() {
    // The same generator as the command-line tool's, so a seed names one
    // level wherever it is played.
    gl::generateRandomLevel(*hospital->getObject(), *tableau->getObject());
}

void Game::initComplete(bool showLobby) {
    // Predictions are refreshed before the lobby card opens, so the card and the queue show the
    // new level's state.
    hospital->getObject()->getPatientQueue().updatePatientPredictions();
    if (showLobby) addInfoCard(hospital->getGuiLobby());
}

// ---------------------------------------------------------------- turn timing

double Game::getEffectivePhasePeriod() {
    // For example, a phase period of 2 seconds with a multiplier of 0.5 gives a phase every
    // second.
    return GuiHospital::getPhasePeriod() * phasePeriodMultiplier;
}

void Game::actionPerformed() {
    // Once turn 1 is reached, the seed record is advanced with a new seed.
    if (hospital->getObject()->getTurnNumber() == 1) generateSeed(true);
    timeTillNextPhase = getEffectivePhasePeriod();
    // Every action restarts the countdown at normal speed. Presses and drags made while the model
    // cannot act raise phaseSpeed to 2 or 5 until the next action.
    phaseSpeed = 1;
    phasing = true;
    updateGui();
}

void Game::eventEnterFrame(Event&) {
    const double now = Tween::clock()->now();
    const double elapsed = now - lastUpdate;
    lastUpdate = now;
    // The period is read before the step, so a phase that changes it takes effect only from the
    // following wait.
    const double period = getEffectivePhasePeriod();
    openWaitingEndCard();
    // The countdown runs at phaseSpeed times real time. At speed 2 with a 1-second period, a phase
    // comes every half second.
    if (timeTillNextPhase > 0) timeTillNextPhase -= phaseSpeed * elapsed;
    if (timeTillNextPhase > 0 || !phasing) return;

    // The board may be rebuilt by what the phase starts (a card's button
    // cannot run here, but keep the model alive through the step anyway).
    auto board = hospital;
    auto model = board->getObject();
    // The views follow the model's new phase before it is performed, and
    // the end of the level is found there.
    const auto phase = gl::TurnPhases(*model).step([this](gl::Phases) { updateGui(); });
    if (phase == gl::Phases::ACTION) inActionPhase();
    // The timer keeps stepping only while the model says the entered phase continues. Otherwise it
    // waits for the next actionPerformed.
    phasing = gl::TurnPhases::continuesAfter(phase);
    playPhaseSound();
    // A long frame never catches up: the overshoot is lost.
    timeTillNextPhase = period;
}

void Game::playPhaseSound() {
    auto& model = *hospital->getObject();
    const auto& sounds = VelmoraMain::soundManager;
    switch (model.getPhase()) {
        case gl::Phases::HEAL: {
            // The cure sound's strength is new cures plus patients now lying in wards. For
            // example, a cure count going from 3 to 5 with one patient in each of two wards gives
            // 2 + 2 = 4.
            const int newCures = model.getCureCount() - oldNumCures;
            if (newCures != 0) oldNumCures = model.getCureCount();
            int inWards = 0;
            for (const auto& view : hospital->getRooms()) {
                if (auto ward = std::dynamic_pointer_cast<gl::rooms::Ward>(view->getObject()))
                    inWards += static_cast<int>(ward->getPatients().size());
            }
            if (sounds) sounds->playDynamicCureSound(newCures + inWards);
            break;
        }
        case gl::Phases::SICK: {
            const int newDeaths = model.getDeathCount() - oldNumDeaths;
            if (newDeaths != 0) oldNumDeaths = model.getDeathCount();
            // The sicken sound's strength is new deaths plus the number of patients still queued.
            if (sounds) sounds->playDynamicSickenSound(newDeaths + model.getPatientQueue().getQueueSize());
            break;
        }
        default:
            break;
    }
}

void Game::updateGui() {
    hospital->updateGui();
    phases->update();
    auto& model = *hospital->getObject();
    // Only game over triggers the end hooks: the win or loss sound, then gameOver, which shows the
    // end card.
    if (model.getPhase() != gl::Phases::GAMEOVER) return;
    if (model.getEndCondition().gameWon())
        gameWon();
    else
        gameLost();
    gameOver();
}

// These hooks do nothing here apart from the sounds.
void Game::inActionPhase() {}

void Game::gameWon() {
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playSound("win_level");
}

void Game::gameLost() {
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playSound("lose_level");
}

void Game::gameOver(bool showLobby) {
    if (showLobby) showEndCard();
}

void Game::showEndCard() {
    // An open card or question keeps the end card waiting; eventEnterFrame opens it once the
    // panels are all closed.
    if (modalObject) {
        endCardWaiting = true;
        return;
    }
    addInfoCard(hospital->getGuiLobby());
}

void Game::openWaitingEndCard() {
    // Not in the close of the last panel itself: a question's answer runs
    // after its close, and a confirmed restart or quit leaves this level,
    // whose card must not flash up on the way.
    if (!endCardWaiting || modalObject) return;
    endCardWaiting = false;
    addInfoCard(hospital->getGuiLobby());
}

// ---------------------------------------------------------------- leaving and restarting

std::shared_ptr<Sprite> Game::addBackdrop() {
    // The cover spans the whole design area, centred on the origin like the rest of the scene, and
    // is added on top of everything present so far.
    auto cover = std::make_shared<Sprite>();
    cover->graphics().beginFill(0x000000, COVER_ALPHA);
    cover->graphics().drawRect(-AREA_WIDTH / 2, -AREA_HEIGHT / 2, AREA_WIDTH, AREA_HEIGHT);
    cover->graphics().endFill();
    addChild(cover);
    return cover;
}

void Game::openPanel(const std::shared_ptr<DisplayObject>& panel) {
    // Erasing first keeps each panel in the stack once. A reopened panel therefore moves to the
    // top and becomes the modal one.
    std::erase(openPanels, panel);
    openPanels.push_back(panel);
    modalObject = panel;
}

void Game::closePanel(const DisplayObject* panel) {
    // Panels are matched by address, so a null pointer removes nothing. The next panel down, if
    // any, becomes modal again.
    std::erase_if(openPanels, [panel](const auto& open) { return open.get() == panel; });
    modalObject = openPanels.empty() ? nullptr : openPanels.back();
}

Game::Question Game::confirm(const std::string& text, std::function<void()> onConfirm, std::function<void()> onCancel,
                   std::optional<std::string> confirmLabel, std::optional<std::string> cancelLabel) {
    // The cover is added before the panel, so the panel stays above its own dimming.
    auto cover = addBackdrop();
    // The panel owns its actions: they hold it, and its cover, weakly.
    auto panel = std::make_shared<std::weak_ptr<Confirmation>>();
    std::weak_ptr<Sprite> weakCover = cover;
    auto close = [this, panel, weakCover] {
        auto shown = panel->lock();
        // Either child may already be gone when a rebuild cleared the scene, so each is removed
        // only while it is still a child of this scene.
        if (auto c = weakCover.lock(); c && c->parent() == this) removeChild(c.get());
        if (shown && shown->parent() == this) removeChild(shown.get());
        // Closing runs before the answer's own action, so that action sees the question closed and
        // can open panels of its own.
        closePanel(shown.get());
    };
    auto confirmation = std::make_shared<Confirmation>(
        text,
        [close, onConfirm] {
            close();
            onConfirm();
        },
        [close, onCancel] {
            close();
            onCancel();
        },
        std::move(confirmLabel), std::move(cancelLabel));
    *panel = confirmation;
    confirmation->draw();
    addChild(confirmation);
    openPanel(confirmation);
    // The returned handles are weak, so a stored Question does not keep a closed panel alive;
    // bringBack checks whether it is still open.
    return {confirmation, cover};
}

bool Game::bringBack(const Question& question) {
    auto panel = question.panel.lock();
    // A question that was answered, or dropped by a rebuild, is no longer in openPanels, so the
    // caller asks anew.
    if (!panel || std::find(openPanels.begin(), openPanels.end(), panel) == openPanels.end()) return false;
    // The cover is raised before the panel, keeping the panel on top and making it the modal one
    // again.
    if (auto cover = question.cover.lock(); cover && cover->parent() == this) addChild(cover);
    if (panel->parent() == this) addChild(panel);
    openPanel(panel);
    return true;
}

void Game::back() {
    // With a panel open, back does nothing; chooseFromMenu clears modalObject first so Exit Level
    // still gets here.
    if (modalObject) return;
    auto model = hospital->getObject();
    // A finished level and one with no turn played yet leave without asking. Any other level asks,
    // or raises the quit question that is already open.
    if (model->getEndCondition().gameOver()) {
        manager->popCurrentScene();
    } else if (model->getTurnNumber() < 1) {
        model->leaveGame();
        manager->popCurrentScene();
    } else if (!bringBack(quitQuestion)) {
        quitQuestion = confirm(
            QUIT_TEXT,
            [this] {
                hospital->getObject()->leaveGame();
                manager->popCurrentScene();
            },
            [] {}, std::string("Quit"), std::string("Cancel"));
    }
}

void Game::restart(bool newSeed) {
    if (modalObject) return;
    // After game over, restarting rebuilds at once. Otherwise it asks first, or raises the open
    // restart question, and rebuilds with the same seed choice on Confirm.
    if (hospital->getObject()->getEndCondition().gameOver()) {
        init(hospital->getObject()->getType(), newSeed);
        restarted();
        return;
    }
    if (bringBack(restartQuestion)) return;
    restartQuestion = confirm(
        RESTART_TEXT,
        [this, newSeed] {
            init(hospital->getObject()->getType(), newSeed);
            restarted();
        },
        [] {}, std::string("Restart"), std::string("Cancel"));
}

void Game::restarted() {}

std::string Game::getLobbyDescription() {
    return hospital->getObject()->getDescription();
}

// ---------------------------------------------------------------- cards

void Game::displayInfo(const std::shared_ptr<DisplayObject>& view, MouseEvent* event) {
    if (modalObject) return;
    // The event is stopped even when the click follows a drag. A drag that ends over a view opens
    // no card: movedClick was set by the move.
    if (event) event->stopImmediatePropagation();
    if (movedClick) return;
    addInfoCard(view);
}

void Game::addInfoCard(const std::shared_ptr<DisplayObject>& view) {
    // Only one card or question may be modal, so a card requested while one is open is dropped and
    // traced.
    if (modalObject) {
        TRACE("Unexpected modalObject value");
        return;
    }
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playSound("info_card_popup");
    auto cover = addBackdrop();

    auto holder = std::make_shared<std::weak_ptr<InfoCard>>();
    std::weak_ptr<Sprite> weakCover = cover;
    auto closed = std::make_shared<bool>(false);
    auto close = [this, holder, weakCover, closed] {
        // A card fading out can still be clicked: it closes once.
        if (*closed) return;
        *closed = true;
        auto card = holder->lock();
        auto cover = weakCover.lock();
        // The cover and card fade and the card slides off to the left. Both are removed from the
        // scene only when the slide ends, and only if a rebuild has not removed them already.
        if (cover) Tween::to(cover, CARD_SECONDS, {{"alpha", 0}}, sceneTween());
        if (card) {
            Tween::to(card, CARD_SECONDS, {{"alpha", 0}}, sceneTween());
            auto gone = sceneTween();
            std::weak_ptr<InfoCard> weakCard = card;
            gone.onComplete = [this, weakCard, weakCover] {
                if (auto c = weakCard.lock(); c && c->parent() == this) removeChild(c.get());
                if (auto c = weakCover.lock(); c && c->parent() == this) removeChild(c.get());
            };
            Tween::to(card, CARD_SECONDS, {{"x", CARD_OFFSTAGE_X}}, gone);
        }
        // The panel closes at once, not when the fade ends, so the board takes input again while
        // the card is still leaving.
        closePanel(card.get());
        infoCardClicked();
    };
    // The lobby's card of a finished level is its end card, however it
    // was opened: one waiting for the panels would only repeat it.
    if (view == hospital->getGuiLobby() && hospital->getObject()->getEndCondition().gameOver()) endCardWaiting = false;
    auto card = std::make_shared<InfoCard>(this, view, close);
    *holder = card;
    card->draw();
    addChild(card);
    openPanel(card);

    // The card enters over 0.2 seconds, going from invisible, off stage at x -1200 and half size
    // to fully shown, centred and full size, while its cover fades in.
    cover->setAlpha(0);
    Tween::to(cover, CARD_SECONDS, {{"alpha", 1}}, sceneTween());
    card->setAlpha(0);
    Tween::to(card, CARD_SECONDS, {{"alpha", 1}}, sceneTween());
    card->setX(CARD_OFFSTAGE_X);
    Tween::to(card, CARD_SECONDS, {{"x", 0}}, sceneTween());
    card->setScaleX(CARD_START_SCALE);
    card->setScaleY(CARD_START_SCALE);
    Tween::to(card, CARD_SECONDS, {{"scaleX", 1}, {"scaleY", 1}}, sceneTween());
}

void Game::infoCardClicked() {}

// ---------------------------------------------------------------- scene life

void Game::sceneEnter() {
    // Back from the options: the board carries on where it stood.
    if (tweenGroup->paused()) tweenGroup->resume();
    visitingOptions = false;
}

void Game::sceneLeave() {
    // An options visit only pauses the board, and sceneEnter resumes it. Any other leave stops
    // every tween and drops a waiting end card.
    if (visitingOptions) {
        tweenGroup->pause();
        return;
    }
    tweenGroup->stop();
    endCardWaiting = false;
    // A menu fading out when its fade was stopped is gone all the same.
    if (menu && std::find(openPanels.begin(), openPanels.end(), menu) == openPanels.end()) menu->setVisible(false);
}

void Game::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode != KeyboardEvent::ESCAPE) return;
    // Escape toggles the menu: it shows it when hidden and hides it when shown.
    menu->show(!menu->visible());
}

void Game::eventKeyUp(KeyboardEvent&) {}

void Game::eventRightMouseDown(MouseEvent&) {}

void Game::eventRightMouseUp(MouseEvent&) {}

void Game::eventClick(MouseEvent& event) {
    // A click on the pause menu is the menu's own: it hid the menu, and the
    // card it uncovered must not take it too.
    for (auto* on = dynamic_cast<DisplayObject*>(event.target()); on; on = on->parent()) {
        if (on == menu.get()) return;
    }
    // Other clicks go to the modal panel when it is a Popup.
    if (auto popup = std::dynamic_pointer_cast<Popup>(modalObject)) popup->eventClick(&event);
}

// ---------------------------------------------------------------- pointer

Game::FrameRect Game::gridFrameRect() const {
    // The hospital's position is relative to the centre, so adding half the area gives the grid's
    // frame with its origin at the area's top-left, the form the highlight drawing takes.
    const double half = hospital->getSize() * GuiHospital::CELL / 2;
    const double cx = hospital->x() + AREA_WIDTH / 2;
    const double cy = hospital->y() + AREA_HEIGHT / 2;
    return {static_cast<int>(cx - half), static_cast<int>(cy - half), static_cast<int>(cx + half),
            static_cast<int>(cy + half)};
}

void Game::eventMouseDown(MouseEvent& event) {
    // Presses are ignored while a panel is open, and each press clears movedClick so a click can
    // open a card again.
    if (modalObject) return;
    movedClick = false;
    const Point p = pointerOf(event);
    const auto cureRect = cureActionSprite->getRect(this);
    const auto hallwayRect = buildHallwaySprite->getRect(this);
    if (cureRect.containsPoint(p)) {
        // The cure icon is centred horizontally under the pointer, with its top at the pointer,
        // before it is lifted.
        cureActionSprite->setX(p.x - cureActionSprite->width() * 0.5 + cureActionOffset.x);
        cureActionSprite->setY(p.y + cureActionOffset.y);
        pickupCureSprite();
    } else if (hallwayRect.containsPoint(p)) {
        buildHallwaySprite->setX(p.x);
        buildHallwaySprite->setY(p.y);
        pickupHallwaySprite();
    } else if (buildSelect) {
        currentAction = Action::BUILD;
    } else {
        // With nothing lifted, the hand gets the press. If that press selects a room through the
        // mouseDown callback, the build starts at once.
        tableau->eventMouseDown(event);
        if (buildSelect) currentAction = Action::BUILD;
    }
    // Pressing while phases are still running doubles their speed.
    if (!hospital->getObject()->canAct()) phaseSpeed = 2;
}

void Game::pickupCureSprite() {
    // The icon's place in the display list is remembered once and the icon is raised above
    // everything, so it is dragged over the board.
    if (dragPrevIndex == -1) {
        dragPrevIndex = getChildIndex(cureActionSprite.get());
        addChild(cureActionSprite);
    }
    currentAction = Action::CURE;
}

void Game::replaceHallwayPreview(bool horizontal) {
    // The new edge view takes the old sprite's index and position, so the swap does not move it in
    // the stacking order or on screen.
    const int index = getChildIndex(buildHallwaySprite.get());
    const Point at(buildHallwaySprite->x(), buildHallwaySprite->y());
    auto edge = std::make_unique<gl::Edge>(horizontal, true);
    // The view gets a raw pointer to the edge, so previewEdge must own the edge for as long as the
    // view is shown.
    auto view = std::make_shared<GuiEdge>(hospital.get(), edge.get(), 1, 1, false);
    view->draw();
    view->setX(at.x);
    view->setY(at.y);
    removeChild(buildHallwaySprite.get());
    addChildAt(view, index);
    buildHallwaySprite = view;
    // The old edge goes only now: its view is off the display and let go.
    previewEdge = std::move(edge);
}

void Game::pickupHallwaySprite() {
    if (dragPrevIndex == -1) {
        dragPrevIndex = getChildIndex(buildHallwaySprite.get());
        addChild(buildHallwaySprite);
    }
    currentAction = Action::HALLWAY;
    const auto grid = gridFrameRect();
    // Everything but the grid is dimmed, and the plain icon becomes an edge preview the first time
    // it is lifted.
    drawHighlightSquare(grid.left, grid.top, grid.right, grid.bottom);
    if (!std::dynamic_pointer_cast<GuiEdge>(buildHallwaySprite)) replaceHallwayPreview(false);
}

void Game::selectRoom(const std::shared_ptr<GuiRoom>& view) {
    buildSelect = view;
    currentAction = Action::BUILD;
    Tween::apply(view, {{"x", view->x()}, {"y", view->y()}});
    // The view is moved from the hand to the scene and raised to the top. Adding the hand's offset
    // keeps it at the same place on screen; resetBuildSelect subtracts the offset again when it
    // goes home.
    dragPrevIndex = tableau->getChildIndex(view.get());
    addChild(view);
    view->setX(view->x() + tableau->x());
    view->setY(view->y() + tableau->y());
    const auto grid = gridFrameRect();
    drawHighlightSquare(grid.left, grid.top, grid.right, grid.bottom);
}

void Game::eventMouseMove(MouseEvent& event) {
    movedClick = true;
    if (currentAction && !event.buttonDown) {
        // The release was missed (it happened over a panel or outside the
        // window): this move stands for it.
        eventMouseUp(event);
        return;
    }
    auto model = hospital->getObject();
    // Dragging while phases run speeds them up to five times.
    if (!model->canAct() && currentAction) phaseSpeed = 5;
    const Point p = pointerOf(event);
    const int size = hospital->getSize();

    if (currentAction == Action::CURE) {
        cureActionSprite->setX(p.x - cureActionSprite->width() * 0.5 + cureActionOffset.x);
        cureActionSprite->setY(p.y + cureActionOffset.y);
        // The queue rectangle is in centred coordinates, so half the area is added before dimming
        // everything but the queue.
        const platform::geom::Rectangle spot = queueHighlightRect();
        const double x = spot.x + AREA_WIDTH / 2;
        const double y = spot.y + AREA_HEIGHT / 2;
        drawHighlightSquare(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + spot.width),
                            static_cast<int>(y + spot.height));
        if (auto gp = getPatientAtPoint(Point(p.x + cureActionOffset.x, p.y + cureActionOffset.y), true)) {
            const Point pos = gp->getPosition();
            // Near a queued patient the icon snaps beside it. With a grid size of 5 it moves to
            // pos.x + 5 × 64 - 22 = pos.x + 298, level with the patient.
            cureActionSprite->setX(pos.x + size * CURE_SNAP_PER_CELL + CURE_SNAP_DX);
            cureActionSprite->setY(pos.y);
        }
        return;
    }

    if (currentAction == Action::HALLWAY) {
        buildHallwaySprite->setX(p.x);
        buildHallwaySprite->setY(p.y);
        // The predicted foundations are cleared on every move and shown again only for a valid
        // target.
        hospital->hidePredictedFoundations();
        const auto target = hospital->getHallwayFromPoint(p);
        if (!target) {
            if (!std::dynamic_pointer_cast<GuiEdge>(buildHallwaySprite)) replaceHallwayPreview(false);
            buildHallwaySprite->setAlpha(1);
            return;
        }
        replaceHallwayPreview(target->horizontal);
        // Horizontal edges lie half a cell along x and vertical ones half a cell along y. For a
        // size-5 grid, a horizontal edge at x 2 lands at (2 - 2.5 + 0.5) × CELL = 0, the grid's
        // centre column.
        const double along = target->horizontal ? 0.5 : 0;
        const double across = target->horizontal ? 0 : 0.5;
        buildHallwaySprite->setX(hospital->x() + (target->x - size * 0.5 + along) * GuiHospital::CELL);
        buildHallwaySprite->setY(hospital->y() + (target->y - size * 0.5 + across) * GuiHospital::CELL);
        if (target->valid) {
            buildHallwaySprite->setAlpha(1);
            hospital->showPredictedFoundations(target->horizontal, target->x, target->y);
        } else {
            buildHallwaySprite->setAlpha(INVALID_HALLWAY_ALPHA);
        }
        return;
    }

    if (!buildSelect) return;
    const Point c = hospital->getRoomIndexAtPoint(p);
    const int cx = static_cast<int>(c.x);
    const int cy = static_cast<int>(c.y);
    auto ward = std::dynamic_pointer_cast<gl::rooms::Ward>(buildSelect->getObject());
    if (cx >= 0 && cx < size && cy >= 0 && cy < size) {
        buildSelect->targetHospitalSize = size;
        // A move that stays in the same cell returns early, so the room is not redrawn and its
        // ward values are not recomputed.
        if (cx == buildSelect->placeAtX && cy == buildSelect->placeAtY) return;
        buildSelect->placeAtX = cx;
        buildSelect->placeAtY = cy;
        // The room snaps to the centre of its cell. For a size-5 grid, cell 0 is at (0 - 2.5 +
        // 0.5) × CELL = -2 × CELL from the hospital's position.
        buildSelect->setX(hospital->x() + (cx - size * 0.5 + 0.5) * GuiHospital::CELL);
        buildSelect->setY(hospital->y() + (cy - size * 0.5 + 0.5) * GuiHospital::CELL);
        const bool valid = model->isValidBuildLocation(cx, cy);
        if (ward) {
            // A ward's values are reset and then boosted for this cell, so the preview shows what
            // the ward would have there.
            ward->setDefaultValues();
            model->applyBoosterEffectsTo(cx, cy, ward);
        }
        if (valid) {
            buildSelect->draw(true);
            buildSelect->setAlpha(1);
            buildSelect->setScaleX(1);
            buildSelect->setScaleY(1);
        } else {
            buildSelect->draw(false);
            buildSelect->setAlpha(INVALID_ROOM_ALPHA);
            buildSelect->setScaleX(INVALID_ROOM_SCALE);
            buildSelect->setScaleY(INVALID_ROOM_SCALE);
        }
    } else {
        // Off the grid, the room follows the pointer undimmed and without ward boosts, and
        // placeAtX and placeAtY are -1.
        if (ward) ward->setDefaultValues();
        buildSelect->draw(false);
        buildSelect->setAlpha(1);
        buildSelect->setScaleX(1);
        buildSelect->setScaleY(1);
        buildSelect->setX(p.x);
        buildSelect->setY(p.y);
        buildSelect->placeAtX = -1;
        buildSelect->placeAtY = -1;
    }
}

void Game::eventMouseUp(MouseEvent& event) {
    if (modalObject) return;
    // While phases run, a drop does nothing and everything lifted goes home.
    if (!hospital->getObject()->canAct()) {
        resetCurrentAction();
        return;
    }
    // The board may be rebuilt by what the drop leads to; hold this one.
    auto board = hospital;
    // The board's own release may call placeOrReplace through mouseUpOnIndex before the cure or
    // hallway action runs here.
    board->eventMouseUp(event);
    Point p = pointerOf(event);
    if (currentAction == Action::CURE) {
        // The same offset the icon is drawn with is added to the drop point, so the cure aims
        // where the icon hangs.
        p = Point(p.x + cureActionOffset.x, p.y + cureActionOffset.y);
        cure(p);
    } else if (currentAction == Action::HALLWAY) {
        buildHallway(p);
    }
    resetCurrentAction();
}

void Game::placeOrReplace(int x, int y) {
    auto model = hospital->getObject();
    if (model->willReplaceRoom(x, y) && buildSelect) {
        auto room = buildSelect;
        // The selection is let go before asking, so the release's resetCurrentAction finds nothing
        // to send home and the room stays where it was dropped while the question is open.
        buildSelect.reset();
        auto setDefaults = [room] {
            if (auto ward = std::dynamic_pointer_cast<gl::rooms::Ward>(room->getObject())) ward->setDefaultValues();
        };
        confirm(
            REPLACE_TEXT,
            [this, room, x, y, setDefaults] {
                setDefaults();
                if (placeRoom(x, y, room)) {
                    dragPrevIndex = -1;
                } else {
                    // Refused after all: the room goes home as on Cancel,
                    // so the hand view keeps what the hand holds.
                    buildSelect = room;
                    resetBuildSelect();
                }
            },
            [this, room] {
                buildSelect = room;
                resetBuildSelect();
            });
        return;
    }
    auto room = buildSelect;
    // Without a replacement, the view goes home first and is then placed. A successful placement
    // takes it out of the hand.
    resetBuildSelect();
    if (placeRoom(x, y, room)) dragPrevIndex = -1;
}

bool Game::placeRoom(int x, int y, const std::shared_ptr<GuiRoom>& view) {
    // Placement is refused with no room or while the model cannot act. A successful one redraws
    // the room on the board, removes it from the hand model and lays the hand out again.
    if (!view || !hospital->getObject()->canAct()) return false;
    // Keep the board through the model's callbacks and the animations.
    auto board = hospital;
    if (!board->placeRoom(x, y, view)) return false;
    view->draw(false);
    tableau->getObject()->removeRoom(view->getObject());
    tableau->setHandPositions();
    return true;
}

void Game::resetBuildSelect() {
    if (buildSelect) {
        buildSelect->setAlpha(1);
        buildSelect->setScaleX(1);
        buildSelect->setScaleY(1);
        buildSelect->resetPlace();
        // A room lifted from the hand goes back to its old index, with the hand's offset taken off
        // its position.
        if (dragPrevIndex != -1) {
            buildSelect->setX(buildSelect->x() - tableau->x());
            buildSelect->setY(buildSelect->y() - tableau->y());
            tableau->addChildAt(buildSelect, dragPrevIndex);
            dragPrevIndex = -1;
        }
        tableau->setHandPositions();
    }
    buildSelect.reset();
}

void Game::resetCurrentAction() {
    if (currentAction == Action::CURE) {
        // The cure icon returns to its remembered index and home point.
        if (dragPrevIndex != -1) addChildAt(cureActionSprite, dragPrevIndex);
        dragPrevIndex = -1;
        cureActionSprite->setX(cureActionPoint.x);
        cureActionSprite->setY(cureActionPoint.y);
    } else if (currentAction == Action::HALLWAY) {
        // The edge preview gives way to a fresh icon at the same index, moved to its index from
        // before the drag, and the preview's edge is released only after its view has left the
        // display.
        const int index = getChildIndex(buildHallwaySprite.get());
        removeChild(buildHallwaySprite.get());
        auto icon = std::make_shared<Sprite>();
        auto art = iconSprite(Resources::getHallwayActionIcon(), ACTION_SIZE);
        art->setCacheAsBitmap(true);
        icon->addChild(art);
        icon->setX(buildHallwaySprite->x());
        icon->setY(buildHallwaySprite->y());
        addChildAt(icon, index);
        if (dragPrevIndex != -1) setChildIndex(icon.get(), dragPrevIndex);
        dragPrevIndex = -1;
        buildHallwaySprite = icon;
        previewEdge.reset();
        icon->setX(buildHallwayPoint.x);
        icon->setY(buildHallwayPoint.y);
        icon->setAlpha(1);
        hospital->hidePredictedFoundations();
    } else if (currentAction == Action::BUILD) {
        resetBuildSelect();
    }
    // Called without arguments, the highlight is only cleared.
    drawHighlightSquare();
    currentAction.reset();
}

bool Game::cure(const Point& point) {
    auto gp = getPatientAtPoint(point);
    if (!gp) return false;
    // A patient already in a ward cannot be cured by hand; the result is the patient view's click.
    if (gp->getObject()->getCurrentWard()) return false;
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playSound("manual_cure");
    return gp->click();
}

bool Game::buildHallway(const Point& point) {
    const auto target = hospital->getHallwayFromPoint(point);
    // A drop on no hallway does nothing. Otherwise the sound plays before placeHallway, whose
    // result is returned whether or not it builds.
    if (!target) return false;
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playSound("build_hallway");
    auto board = hospital;
    return board->placeHallway(target->horizontal, target->x, target->y);
}

std::shared_ptr<GuiPatient> Game::getPatientAtPoint(const Point& point, bool queueOnly) {
    auto near = [&point](double ox, double oy, const DisplayObject& view) {
        const double dx = point.x - (ox + view.x());
        const double dy = point.y - (oy + view.y());
        // The test is strictly less than 484, so a patient answers within 22 units but not at
        // exactly 22.
        return dx * dx + dy * dy < PATIENT_RADIUS_SQUARED;
    };
    auto queue = hospital->getGuiPatientQueue();
    const double qx = hospital->x() + queue->x();
    const double qy = hospital->y() + queue->y();
    // From the back of the queue to the front.
    for (const auto& child : queue->children()) {
        // The queue is searched before the rooms, so a patient overlapping both is taken from the
        // queue.
        if (auto view = std::dynamic_pointer_cast<GuiPatient>(child); view && near(qx, qy, *view)) return view;
    }
    if (queueOnly) return nullptr;
    for (const auto& room : hospital->getRooms()) {
        // Rooms without a model object are skipped.
        if (!room->getObject()) continue;
        const double rx = hospital->x() + room->x();
        const double ry = hospital->y() + room->y();
        for (const auto& child : room->children()) {
            if (auto view = std::dynamic_pointer_cast<GuiPatient>(child); view && near(rx, ry, *view)) return view;
        }
    }
    return nullptr;
}

bool Game::drawRooms() {
    // Drawing is refused while a panel is open or the model cannot act.
    if (modalObject || !hospital->getObject()->canAct()) return false;
    tableau->getObject()->fillTableauRandom();
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playDrawSound();
    return true;
}

bool Game::passTurn() {
    // Passing is refused while a panel is open; otherwise the result is the model's passAction.
    if (modalObject) return false;
    return hospital->getObject()->passAction();
}

void Game::drawHighlightSquare(std::optional<double> x1, std::optional<double> y1, std::optional<double> x2,
                               std::optional<double> y2) {
    drawHighlightSquareOn(highlightSquare->graphics(), x1, y1, x2, y2);
}

void Game::drawHighlightSquareOn(Graphics& g, std::optional<double> x1, std::optional<double> y1,
                                 std::optional<double> x2, std::optional<double> y2) {
    g.clear();
    if (!x1) return;
    const double l = *x1;
    // Only x1 decides whether to draw. Missing y1, x2 or y2 count as 0.
    const double t = y1.value_or(0);
    const double r = x2.value_or(0);
    const double b = y2.value_or(0);
    const double w = AREA_WIDTH / 2;
    const double h = AREA_HEIGHT / 2;
    g.beginFill(0x000000, COVER_ALPHA);
    // Four bands leave a hole from (l, t) to (r, b), given from the area's top-left. For l 400, t
    // 250, r 800, b 650, the left and right strips are 400 wide and full height, and the top and
    // bottom bands are 400 wide and 250 tall.
    g.drawRect(-w, -h, l, AREA_HEIGHT);
    g.drawRect(l - w, -h, r - l, t);
    g.drawRect(r - w, -h, AREA_WIDTH - r, AREA_HEIGHT);
    g.drawRect(l - w, b - h, r - l, AREA_HEIGHT - b);
}

platform::geom::Rectangle Game::queueHighlightRect() const {
    auto queue = hospital->getGuiPatientQueue();
    // The rectangle is in centred coordinates, offset from the queue view by the QUEUE_HIGHLIGHT
    // constants.
    return {hospital->x() + queue->x() + QUEUE_HIGHLIGHT_DX, hospital->y() + queue->y() + QUEUE_HIGHLIGHT_TOP,
            QUEUE_HIGHLIGHT_WIDTH, QUEUE_HIGHLIGHT_HEIGHT};
}

}  // namespace velmora::gui::scenes
