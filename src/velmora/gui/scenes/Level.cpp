/*
 * Plays a level read from a level file, on top of the random-mode game scene. The file is read and
 * checked before the scene is built and kept for restarts; generateLevel applies it to the rules
 * model and copies its tutorial messages, forced actions and options into fields. Each turn's
 * messages are looked up by turn number, and `currentMsg` indexes the one shown.
 * setTutorialMessage redraws the popup, the highlight and one marker whenever the turn, message,
 * held action or dragged room changes. The player's action overrides check the turn's forced
 * action and refuse any other one before handing over to Game. A win or a skip is reported to the
 * level map through a weak link.
 */
#include "velmora/gui/scenes/Level.hpp"

#include <cmath>
#include <sstream>

#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TurnPhases.hpp"
#include "velmora/gl/levels/LevelLoader.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LevelValues.hpp"
#include "velmora/gl/levels/LoadedLevel.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/scenes/LevelLaunch.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"

namespace velmora::gui::scenes {

using gl::levels::ForcedAction;
using gl::levels::TutorialMessage;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {
// The design area, with the scene's origin at its centre: its corners lie at plus or minus half
// these sizes.
constexpr double AREA_WIDTH = 1200;
constexpr double AREA_HEIGHT = 900;
// The skip button stands this far inside the design area's bottom-left corner.
constexpr double SKIP_MARGIN = 5;
// The message panel's top-left corner stands this far inside the design area's.
constexpr double PANEL_MARGIN = 5;
// The tallest the message panel stands, its hint included: it ends as far
// above the "Skip Tutorial" button as it starts below the screen's top, and
// covers none of it. A message taller than that is drawn smaller.
constexpr double MESSAGE_ROOM = AREA_HEIGHT - SKIP_MARGIN - Level::SKIP_HEIGHT - 2 * PANEL_MARGIN;
// The marker: a blue line around the target that grows in, then pulses.
constexpr double MARKER_LINE = 5;
constexpr std::uint32_t MARKER_COLOUR = 0x0000FF;
// Durations in seconds. The pulse runs from scale 1 to 1.1 and back for as long as the marker
// lives.
constexpr double MARKER_IN_SECONDS = 0.5;
constexpr double MARKER_OUT_SECONDS = 0.3;
constexpr double MARKER_PULSE_SECONDS = 0.4;
constexpr double MARKER_PULSE_SCALE = 1.1;
// Radius of the circle around a queued patient; forcedTargetRect uses twice it as the side of that
// patient's square.
constexpr double PATIENT_MARKER_RADIUS = 22;
// A grid edge's marker: along the edge and across it.
constexpr double EDGE_MARKER_LENGTH = 140;
constexpr double EDGE_MARKER_THICKNESS = 35;

// Splits only on single spaces and keeps empty parts, so two spaces in a row shift every later
// word by one position.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ' ')) parts.push_back(part);
    return parts;
}

// A missing word or one that readInteger rejects counts as 0, so "room 2" names cell (2, 0).
int numberIn(const std::vector<std::string>& parts, std::size_t index) {
    if (index >= parts.size()) return 0;
    const auto value = gl::levels::readInteger(parts[index]);
    return value ? static_cast<int>(*value) : 0;
}
}  // namespace

namespace {
// The map as a weak link; a map no shared pointer holds (none in the game)
// gives an empty one.
std::weak_ptr<LevelSelect> weakMap(LevelSelect* map) {
    if (!map) return {};
    // The pointer comes in as the map's own type, so the shared form from weak_from_this is cast
    // back to LevelSelect.
    return std::dynamic_pointer_cast<LevelSelect>(map->weak_from_this().lock());
}
}  // namespace

// Reads and checks the file first: a bad file gives the error text and no scene is built.
Level::LaunchResult Level::create(SceneManager* manager, const std::string& path, LevelSelect* levelSelect) {
    return createFrom(manager, path, levelSelect, platform::assets::AssetLibrary::shared());
}

Level::LaunchResult Level::createFrom(SceneManager* manager, const std::string& path, LevelSelect* levelSelect,
                                      platform::assets::AssetLibrary& assets) {
    std::string error;
    auto file = LevelLaunch::read(path, error, assets);
    if (!file) return error;
    // Game::create runs init once the object is complete, so the virtual set-up reaches Level's
    // overrides.
    std::shared_ptr<Scene> scene = Game::create<Level>(manager, path, levelSelect, assets, std::move(file));
    return scene;
}

// `launchedFromMap` records whether a map was given at all, even when the weak link is empty, so
// reportToLevelSelect can tell a level that had no map from one whose map was dropped.
Level::Level(SceneManager* manager, std::string currentLevel, LevelSelect* levelSelect,
             platform::assets::AssetLibrary& assets, std::optional<gl::levels::LevelFile> launchFile)
    : Game(manager),
      currentLevel(std::move(currentLevel)),
      levelSelect(weakMap(levelSelect)),
      assets(&assets),
      launchFile(std::move(launchFile)),
      launchedFromMap(levelSelect != nullptr) {
    forcedArea = std::make_shared<Sprite>();
    tutorialHighlight = std::make_shared<Sprite>();
    // The highlight lies over the board, so it must not take the clicks meant for what it
    // outlines.
    tutorialHighlight->setMouseEnabled(false);
    // The panel belongs to this scene and never outlives it.
    tutorialPopup = std::make_shared<Popup>(
        "", [this] { tutorialPopupClicked(); }, Popup::DEFAULT_COLOR);
    tutorialPopup->setDismissText(CONTINUE_HINT);
    auto field = tutorialPopup->getTextField();
    field->setWordWrap(true);
    // Divided by the field's scale so that the wrapped width on screen is MESSAGE_WIDTH; at scale
    // 0.5 the field is made twice as wide. A zero scale is read as 1 to avoid dividing by zero.
    field->setWidth(MESSAGE_WIDTH / (field->scaleX() != 0 ? field->scaleX() : 1));
    tutorialPopup->updateElementPositions();
}

Level::~Level() = default;

std::string Level::generateSeed(bool newSeed) {
    // Mixes the stored game seed with the level path, so the seed also depends on which level is
    // played.
    return gl::levels::levelSeed(Game::generateSeed(newSeed), currentLevel);
}

void Level::init(const std::string&, bool newSeed) {
    // The type text given by Game::create is ignored: a level's type always comes from its own
    // path.
    Game::init(gl::levels::levelTypeText(currentLevel), newSeed);
}

gl::levels::LevelFile Level::readFile() {
    // A restart plays the level as it was launched: the file was read and
    // checked then, and its bytes were not kept.
    if (launchFile) return *launchFile;
    // Without a launch copy, the file is read again; a failed read is traced and an empty
    // LevelFile is applied instead.
    std::string error;
    if (auto file = LevelLaunch::read(currentLevel, error, *assets)) return std::move(*file);
    TRACE(error);
    return gl::levels::LevelFile{};
}

// Runs inside Game::init after the board and the hand exist. The tutorial data are replaced each
// time, and the phase-period multiplier only when the file gives one.
void Level::generateLevel() {
    const auto file = readFile();
    auto& model = *hospital->getObject();
    const auto level = gl::levels::LevelLoader::apply(file, currentLevel, model, *tableau->getObject());
    levelName = level.levelName;
    forcedActions = level.forcedActions;
    tutorialMessages = level.tutorialMessages;
    manualPatients = level.manualPatients;
    forcedTurnToWin = level.forcedTurnToWin;
    skipLobbyAtStart = level.skipLobbyAtStart;
    skippable = level.skippable;
    if (level.phasePeriodMultiplier) phasePeriodMultiplier = *level.phasePeriodMultiplier;

    // init runs again on every restart, so the previous button's pointer is dropped before a new
    // one may be built.
    skipButton.reset();
    if (skippable) {
        // A skip is reported to the map before the scene goes back.
        skipButton = std::make_shared<Button>(SKIP_WIDTH, SKIP_HEIGHT, SKIP_TEXT_SCALE, false, SKIP_TUTORIAL, [this] {
            skip();
            back();
        });
        // Placed by its centre: with a button 200 wide, x = -600 + 5 + 100 = -495, which puts its
        // left side SKIP_MARGIN inside the area's left edge.
        skipButton->setX(-AREA_WIDTH / 2 + SKIP_MARGIN + skipButton->width() / 2);
        skipButton->setY(AREA_HEIGHT / 2 - SKIP_MARGIN - skipButton->height() / 2);
        addChild(skipButton);
    }
    // The marker layer is added after the board and the skip button, so it is drawn over them.
    addChild(forcedArea);
}

std::shared_ptr<gl::Room> Level::readRoom(const gl::levels::LevelFile::RoomSpec& spec) {
    return gl::levels::LevelLoader::buildRoom(spec, *hospital->getObject());
}

// Forgetting the last state makes the next setTutorialMessage redraw, even when the rebuilt level
// matches the state shown before the restart.
void Level::restarted() {
    currentMsg = 0;
    tutorialMessageLast = MessageState{};
    Game::restarted();
}

// ---------------------------------------------------------------- tutorial data

int Level::turn() const {
    return hospital->getObject()->getTurnNumber();
}

// Null when the file gives the turn no messages.
const std::vector<TutorialMessage>* Level::messagesOf(int turnNumber) const {
    const auto found = tutorialMessages.find(turnNumber);
    return found == tutorialMessages.end() ? nullptr : &found->second;
}

// Null once `currentMsg` has run past the list: with three messages, `currentMsg` 3 shows none.
const TutorialMessage* Level::shownMessage(int turnNumber) const {
    const auto* messages = messagesOf(turnNumber);
    if (!messages || currentMsg < 0 || currentMsg >= static_cast<int>(messages->size())) return nullptr;
    return &(*messages)[static_cast<std::size_t>(currentMsg)];
}

// Positions count from the queue's last child: with four patients, position 0 is child 3 and
// position 1 is child 2. A negative position, or one past the front, gives null.
std::shared_ptr<GuiPatient> Level::queuePatientAt(int position) const {
    auto queue = hospital->getGuiPatientQueue();
    const int index = queue->numChildren() - 1 - position;
    if (position < 0 || index < 0) return nullptr;
    return std::dynamic_pointer_cast<GuiPatient>(queue->getChildAt(index));
}

// The hand view holds one view fewer than the model's hand while a room is out of it.
bool Level::roomAwayFromHand() const {
    return static_cast<std::size_t>(tableau->getRoomViewCount()) < tableau->getObject()->getHand().size();
}

// A null room matches no view.
std::shared_ptr<GuiRoom> Level::roomViewOf(const gl::Room* room) const {
    for (const auto& view : hospital->getRooms()) {
        if (room && view->getObject().get() == room) return view;
    }
    return nullptr;
}

// The click text is "room X Y" or "patient P". A target comes back only when the model has a room
// on that cell or the queue holds that patient; otherwise the message is traced and handled as one
// without a target.
std::optional<Level::ClickTarget> Level::clickTarget(const TutorialMessage* message) const {
    if (!message || !message->click) return std::nullopt;
    const auto parts = words(*message->click);
    ClickTarget target;
    if (!parts.empty() && parts[0] == "room") {
        target.room = true;
        target.x = numberIn(parts, 1);
        target.y = numberIn(parts, 2);
        if (hospital->getObject()->getRoom(target.x, target.y)) return target;
    } else if (!parts.empty() && parts[0] == "patient") {
        target.position = numberIn(parts, 1);
        if (queuePatientAt(target.position)) return target;
    }
    // Nothing there to click: the message moves on like any other.
    TRACE(placePath(currentLevel) + ": " + quote(*message->click) + " names nothing to click in turn " +
          std::to_string(turn()));
    return std::nullopt;
}

// While the turn still has messages after the current one, BLOCKING takes the forced action's
// place: with three messages and `currentMsg` 1, 3 > 2 gives BLOCKING; at `currentMsg` 2 the
// file's forced action for the turn, if any, applies.
std::optional<ForcedAction> Level::getForcedAction(int turnNumber) {
    const auto* messages = messagesOf(turnNumber);
    if (messages && static_cast<int>(messages->size()) > currentMsg + 1) return BLOCKING;
    const auto found = forcedActions.find(turnNumber);
    if (found == forcedActions.end()) return std::nullopt;
    return found->second;
}

std::optional<ForcedAction> Level::currentForcedAction() {
    return getForcedAction(turn());
}

// With no forced action every cell is allowed; a forced action that names no room cell, such as a
// cure, allows none.
bool Level::buildsOn(const std::optional<ForcedAction>& forced, int x, int y) {
    if (!forced) return true;
    const auto* room = forced->roomOnCell();
    return room && room->x == x && room->y == y;
}

// ---------------------------------------------------------------- the display

void Level::refreshLater() {
    // The timer runs in the scene's tween group, so it pauses and stops with the scene, and the
    // weak link lets the scene go before the timer fires.
    auto options = sceneTween();
    std::weak_ptr<Game> weak = self();
    // Without the level's factor: the display follows the board's animations.
    Tween::timer(
        GuiHospital::getPhasePeriod(),
        [weak] {
            if (auto scene = std::static_pointer_cast<Level>(weak.lock())) scene->setTutorialMessage();
        },
        options);
}

// Nothing is drawn while the phases run (the model cannot act) unless the game is over. An
// unchanged MessageState redraws nothing, so frequent calls cost little.
void Level::setTutorialMessage() {
    auto& model = *hospital->getObject();
    if (!model.canAct() && model.getPhase() != gl::Phases::GAMEOVER) return;
    const int t = turn();
    const MessageState state{t, currentMsg, currentAction, roomAwayFromHand()};
    if (state == tutorialMessageLast) return;
    tutorialMessageLast = state;

    const auto* messages = messagesOf(t);
    const auto* shown = shownMessage(t);
    // No message shown: the popup gets empty text and no highlight is drawn.
    static const TutorialMessage EMPTY;
    const TutorialMessage& m = shown ? *shown : EMPTY;
    const auto target = clickTarget(shown);

    tutorialPopup->setText(m.text);
    // The hint shows exactly when tutorialPopupClicked would move on: more messages and no click
    // target, or the game is over.
    const bool another = messages && !target && static_cast<int>(messages->size()) > currentMsg + 1;
    tutorialPopup->setDismissText(model.getEndCondition().gameOver() || another ? CONTINUE_HINT : "");
    tutorialPopup->fitHeight(MESSAGE_ROOM);
    // The popup is placed by its centre, so its top-left corner stands PANEL_MARGIN inside the
    // design area's.
    tutorialPopup->setX(tutorialPopup->width() / 2 - AREA_WIDTH / 2 + PANEL_MARGIN);
    tutorialPopup->setY(tutorialPopup->height() / 2 - AREA_HEIGHT / 2 + PANEL_MARGIN);

    std::optional<Rectangle> spot;
    if (m.highlight == "queue") {
        spot = queueHighlightRect();
    } else if (m.highlight == "tableau") {
        spot = tableau->getHighlightRect(this);
    } else if (m.highlight == "room" && m.x && m.y) {
        for (const auto& view : hospital->getRooms()) {
            const auto& room = view->getObject();
            if (room && room->getX() == *m.x && room->getY() == *m.y) {
                spot = view->getRect(this);
                break;
            }
        }
    }
    if (spot) {
        // From scene to frame coordinates by adding half the area, then truncated toward zero: a
        // spot at x = -100.7 becomes 499.
        const auto frame = [](double v) { return std::trunc(v); };
        drawHighlightSquareOn(tutorialHighlight->graphics(), frame(spot->x + AREA_WIDTH / 2),
                              frame(spot->y + AREA_HEIGHT / 2), frame(spot->x + AREA_WIDTH / 2 + spot->width),
                              frame(spot->y + AREA_HEIGHT / 2 + spot->height));
    }
    // While a room is dragged the highlight is wiped and the popup and highlight are not added
    // again over the board.
    if (buildSelect) {
        // The dragged room must be seen wherever it goes.
        tutorialHighlight->graphics().clear();
    } else {
        addChild(tutorialHighlight);
        addChild(tutorialPopup);
    }

    const auto forced = getForcedAction(t);
    // Old markers fade out first; a click target is marked in preference to a forced action.
    forceNone();
    if (target) {
        markClickTarget(*target);
    } else if (forced) {
        markForcedAction(*forced);
    }
    // Added last, so the pause menu stays over the popup and the markers.
    addChild(menu);
}

// A cell's corner comes from the board's centre: on a board of size 5, cell x = 1 lies at hospital
// x + (1 - 2.5) * CELL.
void Level::markClickTarget(const ClickTarget& target) {
    if (!target.room) {
        markQueuePatient(target.position);
        return;
    }
    const double n = hospital->getSize();
    forceRect(hospital->x() + (target.x - n / 2) * GuiHospital::CELL,
              hospital->y() + (target.y - n / 2) * GuiHospital::CELL, GuiHospital::CELL, GuiHospital::CELL);
}

void Level::markQueuePatient(int position) {
    auto patient = queuePatientAt(position);
    if (!patient) {
        TRACE(currentLevel + ": queue position " + std::to_string(position) + " holds no patient in turn " +
              std::to_string(turn()));
        return;
    }
    auto queue = hospital->getGuiPatientQueue();
    const Point at = patient->getPosition();
    // The patient's position is inside the queue, and the queue's is inside the board, so their
    // offsets are summed.
    forceCircle(hospital->x() + queue->x() + at.x, hospital->y() + queue->y() + at.y, PATIENT_MARKER_RADIUS);
}

void Level::markBounds(const DisplayObject& view) {
    const auto r = view.getRect(this);
    forceRect(r.x, r.y, r.width, r.height);
}

// Horizontal edge (x, y) runs along grid line y and is centred half a cell into column x: on a
// board of size 4, edge (1, 2) is centred at board x - 0.5 * CELL, board y, with a 140 by 35 strip
// around it. A vertical edge swaps the roles.
std::optional<Rectangle> Level::forcedTargetRect(const ForcedAction& forced) const {
    const double half = hospital->getSize() / 2.0;
    const double bx = hospital->x();
    const double by = hospital->y();
    const double cell = GuiHospital::CELL;
    if (const auto* room = forced.roomOnCell())
        return Rectangle(bx + (room->x - half) * cell, by + (room->y - half) * cell, cell, cell);
    if (const auto* edge = forced.hallwayEdge()) {
        // A strip along the edge, centred on its middle.
        if (edge->horizontal) {
            const double cx = bx + (edge->x + 0.5 - half) * cell;
            const double cy = by + (edge->y - half) * cell;
            return Rectangle(cx - EDGE_MARKER_LENGTH / 2, cy - EDGE_MARKER_THICKNESS / 2, EDGE_MARKER_LENGTH,
                             EDGE_MARKER_THICKNESS);
        }
        const double cx = bx + (edge->x - half) * cell;
        const double cy = by + (edge->y + 0.5 - half) * cell;
        return Rectangle(cx - EDGE_MARKER_THICKNESS / 2, cy - EDGE_MARKER_LENGTH / 2, EDGE_MARKER_THICKNESS,
                         EDGE_MARKER_LENGTH);
    }
    if (const auto* waiting = forced.queuePosition()) {
        const auto patient = queuePatientAt(waiting->position);
        // The named queue place is empty: no target to mark.
        if (!patient) return std::nullopt;
        auto queue = hospital->getGuiPatientQueue();
        const Point at = patient->getPosition();
        const double cx = hospital->x() + queue->x() + at.x;
        const double cy = hospital->y() + queue->y() + at.y;
        return Rectangle(cx - PATIENT_MARKER_RADIUS, cy - PATIENT_MARKER_RADIUS, 2 * PATIENT_MARKER_RADIUS,
                         2 * PATIENT_MARKER_RADIUS);
    }
    return std::nullopt;
}

// Two stages: before the action's icon is held, the icon is marked; once it is held, the cell,
// edge or patient it is to be used on. A forced pass marks nothing.
void Level::markForcedAction(const ForcedAction& forced) {
    const auto markTarget = [this, &forced] {
        if (const auto r = forcedTargetRect(forced)) forceRect(r->x, r->y, r->width, r->height);
    };
    switch (forced.action) {
        case Action::DRAW:
            markBounds(*drawButton);
            return;
        case Action::CURE:
            if (currentAction == Action::CURE) {
                markQueuePatient(forced.queuePosition()->position);
            } else {
                markBounds(*cureActionSprite);
            }
            return;
        case Action::HALLWAY:
            if (currentAction == Action::HALLWAY) {
                markTarget();
            } else {
                markBounds(*buildHallwaySprite);
            }
            return;
        case Action::BUILD:
            // A room away from the hand view (dragged, or waiting for the
            // replace confirmation) is on its way to the cell.
            if (buildSelect || roomAwayFromHand()) {
                markTarget();
            } else if (auto view = tableau->getRoomView(forced.roomOnCell()->handIndex)) {
                markBounds(*view);
            }
            return;
        case Action::PASS:
            return;
    }
}

// Shows the next message. Once past the last one, a finished level gets its end card, and any
// other turn opens the lobby's card: with two messages, `currentMsg` going from 1 to 2 reaches
// that branch.
void Level::advanceTutorialPopup() {
    const auto* messages = messagesOf(turn());
    const int count = messages ? static_cast<int>(messages->size()) : 0;
    tutorialHighlight->graphics().clear();
    ++currentMsg;
    setTutorialMessage();
    if (currentMsg < count) return;
    // The last word of a finished level: its end card, which a panel the
    // player opened meanwhile only holds back.
    if (hospital->getObject()->getEndCondition().gameOver()) {
        showEndCard();
        return;
    }
    for (const auto& view : hospital->getRooms()) {
        if (std::dynamic_pointer_cast<gl::rooms::Lobby>(view->getObject())) addInfoCard(view);
    }
}

// A message with a click target cannot be dismissed here: the player must click the target, which
// addInfoCard catches.
void Level::tutorialPopupClicked() {
    const auto* messages = messagesOf(turn());
    if (clickTarget(shownMessage(turn()))) return;
    if ((messages && static_cast<int>(messages->size()) > currentMsg + 1) ||
        hospital->getObject()->getEndCondition().gameOver()) {
        advanceTutorialPopup();
    }
}

// While a click target is shown, a click on any other object opens no card at all; a click on the
// target also moves the messages on. Under the card, the popup and highlight are hidden until
// infoCardClicked.
void Level::addInfoCard(const std::shared_ptr<DisplayObject>& view) {
    std::shared_ptr<DisplayObject> shown = view;
    if (const auto target = clickTarget(shownMessage(turn()))) {
        if (target->room) {
            const auto room = hospital->getObject()->getRoom(target->x, target->y);
            // The marker lies over the monsters in the room's beds: a click
            // on one of them is a click on the room.
            if (auto patient = std::dynamic_pointer_cast<GuiPatient>(view);
                patient && patient->getObject() && patient->getObject()->getCurrentWard() == room.get()) {
                // The click counts as one on the room whose bed the patient lies in.
                shown = roomViewOf(room.get());
            }
            auto roomView = std::dynamic_pointer_cast<GuiRoom>(shown);
            if (!roomView || roomView->getObject() != room) return;
        } else {
            if (view != queuePatientAt(target->position)) return;
        }
        advanceTutorialPopup();
    }
    Game::addInfoCard(shown);
    tutorialPopup->setVisible(false);
    tutorialHighlight->setVisible(false);
}

void Level::infoCardClicked() {
    Game::infoCardClicked();
    tutorialPopup->setVisible(true);
    tutorialHighlight->setVisible(true);
}

void Level::initComplete(bool showLobby) {
    // A file may skip the lobby card at the start; the first message comes after the board's first
    // animations.
    Game::initComplete(skipLobbyAtStart ? false : showLobby);
    refreshLater();
}

void Level::inActionPhase() {
    Game::inActionPhase();
    refreshLater();
}

// ---------------------------------------------------------------- markers

std::shared_ptr<Sprite> Level::forceSetup(double x, double y) {
    // The marker sits at its centre, so its scale tweens grow and pulse about that point; the line
    // style must be set before drawing.
    auto marker = std::make_shared<Sprite>();
    marker->setX(x);
    marker->setY(y);
    marker->setCacheAsBitmap(true);
    marker->graphics().lineStyle(MARKER_LINE, MARKER_COLOUR);
    forcedArea->addChild(marker);
    return marker;
}

void Level::forceRect(double x, double y, double width, double height) {
    // Clearing first keeps at most one marker in the layer.
    forceNone();
    auto marker = forceSetup(x + width / 2, y + height / 2);
    marker->graphics().drawRect(-width / 2, -height / 2, width, height);
    forceAnimate(marker);
}

void Level::forceCircle(double x, double y, double radius) {
    forceNone();
    auto marker = forceSetup(x, y);
    marker->graphics().drawCircle(0, 0, radius);
    forceAnimate(marker);
}

// Grows from nothing to full size and opacity, then pulses. The pulse has its own options but the
// same group, so it pauses and stops with the scene; the weak link lets a removed marker go.
void Level::forceAnimate(const std::shared_ptr<Sprite>& marker) {
    marker->setScaleX(0);
    marker->setScaleY(0);
    marker->setAlpha(0);
    auto grown = sceneTween();
    std::weak_ptr<Sprite> weak = marker;
    auto group = getTweenGroup();
    grown.onComplete = [weak, group] {
        auto shown = weak.lock();
        if (!shown) return;
        platform::tween::TweenOptions pulse;
        pulse.group = group;
        pulse.ease = Ease::QuadIn;
        pulse.repeat = -1;
        pulse.reflect = true;
        Tween::to(shown, MARKER_PULSE_SECONDS, {{"scaleX", MARKER_PULSE_SCALE}, {"scaleY", MARKER_PULSE_SCALE}}, pulse);
    };
    Tween::to(marker, MARKER_IN_SECONDS, {{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}}, grown);
}

// Each old marker leaves the layer and shrinks out just above it, removing itself when the tween
// completes. With the layer off screen, old markers are just dropped. Index 0 is taken each time,
// so the loop ends.
void Level::forceNone() {
    auto* parent = forcedArea->parent();
    while (forcedArea->numChildren() > 0) {
        auto old = forcedArea->getChildAt(0);
        forcedArea->removeChildAt(0);
        if (!parent) continue;
        // Just above the layer, so a new marker grows in under the old one.
        parent->addChildAt(old, parent->getChildIndex(forcedArea.get()) + 1);
        auto gone = sceneTween();
        std::weak_ptr<DisplayObject> weak = old;
        gone.onComplete = [weak] {
            if (auto shrunk = weak.lock(); shrunk && shrunk->parent()) shrunk->parent()->removeChild(shrunk.get());
        };
        Tween::to(old, MARKER_OUT_SECONDS, {{"scaleX", 0}, {"scaleY", 0}, {"alpha", 0}}, gone);
    }
}

// ---------------------------------------------------------------- gated actions

bool Level::drawRooms() {
    // Drawing is refused when the turn forces another action or messages still block.
    const auto forced = currentForcedAction();
    if (forced && forced->action != Action::DRAW) return false;
    return Game::drawRooms();
}

bool Level::passTurn() {
    // Passing is refused whenever the turn has any forced action, BLOCKING included.
    if (currentForcedAction()) return false;
    return Game::passTurn();
}

bool Level::cure(const Point& point) {
    const auto forced = currentForcedAction();
    if (forced && forced->action != Action::CURE) return false;
    return Game::cure(point);
}

void Level::pickupCureSprite() {
    const auto forced = currentForcedAction();
    // A refused pick-up puts the icon straight back on its home point.
    if (forced && forced->action != Action::CURE) {
        cureActionSprite->setX(cureActionPoint.x);
        cureActionSprite->setY(cureActionPoint.y);
        return;
    }
    Game::pickupCureSprite();
    // Redraws so the marker moves from the icon to its target.
    setTutorialMessage();
}

void Level::pickupHallwaySprite() {
    const auto forced = currentForcedAction();
    if (forced && forced->action != Action::HALLWAY) {
        buildHallwaySprite->setX(buildHallwayPoint.x);
        buildHallwaySprite->setY(buildHallwayPoint.y);
        return;
    }
    Game::pickupHallwaySprite();
    setTutorialMessage();
}

void Level::selectRoom(const std::shared_ptr<GuiRoom>& view) {
    const auto forced = currentForcedAction();
    // Under a forced action, only the hand room at the forced hand index can be picked; a forced
    // action with no room cell blocks every pick.
    if (forced && (!forced->roomOnCell() || tableau->getRoomIndex(*view) != forced->roomOnCell()->handIndex)) return;
    Game::selectRoom(view);
    setTutorialMessage();
}

void Level::placeOrReplace(int x, int y) {
    // The board reports every release, also that of a held icon: without a
    // room in hand there is no drop to refuse, and the marker stays put.
    if (!buildSelect) return;
    // A drop on the wrong cell sends the room back to the hand and redraws the marker once the
    // board settles.
    if (!buildsOn(currentForcedAction(), x, y)) {
        resetBuildSelect();
        refreshLater();
        return;
    }
    Game::placeOrReplace(x, y);
}

bool Level::placeRoom(int x, int y, const std::shared_ptr<GuiRoom>& view) {
    // Either a wrong cell or Game's refusal sends the room back.
    if (buildsOn(currentForcedAction(), x, y) && Game::placeRoom(x, y, view)) return true;
    resetBuildSelect();
    refreshLater();
    return false;
}

// The edge under the point must exist and, under a forced action, be the forced one; the board
// then places the hallway.
bool Level::buildHallway(const Point& point) {
    const auto forced = currentForcedAction();
    if (forced && forced->action != Action::HALLWAY) return false;
    const auto edge = hospital->getHallwayFromPoint(point);
    if (!edge) return false;
    if (forced && *forced->hallwayEdge() != ForcedAction::HallwayEdge{edge->horizontal, edge->x, edge->y}) return false;
    auto board = hospital;
    return board->placeHallway(edge->horizontal, edge->x, edge->y);
}

std::shared_ptr<GuiPatient> Level::getPatientAtPoint(const Point& point, bool queueOnly) {
    auto patient = Game::getPatientAtPoint(point, queueOnly);
    const auto forced = currentForcedAction();
    if (!forced) return patient;
    // Only the patient a forced cure names can be picked.
    const auto* waiting = forced->queuePosition();
    // Any pick is dropped unless it is the patient at the forced queue place, so a forced action
    // without one blocks every pick.
    return patient && waiting && patient == queuePatientAt(waiting->position) ? patient : nullptr;
}

void Level::resetBuildSelect() {
    Game::resetBuildSelect();
    refreshLater();
}

// ---------------------------------------------------------------- the player's action and the end

void Level::actionPerformed() {
    // The forced win is marked once the action of its turn is taken, before
    // the phases start, so the first phase step ends the level as won.
    gl::TurnPhases(*hospital->getObject()).actionTaken(forcedTurnToWin);
    Game::actionPerformed();
    // The new turn starts again at its first message; the old text and markers go.
    tutorialPopup->setText("");
    currentMsg = 0;
    forceNone();
}

void Level::gameWon() {
    // Shows the final message before the map is told.
    Game::gameWon();
    setTutorialMessage();
    reportToLevelSelect(true);
}

void Level::gameOver(bool showLobby) {
    const auto* messages = messagesOf(turn());
    // Messages left in this turn hold the lobby card back: with two messages and `currentMsg` 0
    // the card waits for the last one.
    if (messages && static_cast<int>(messages->size()) > currentMsg) {
        // The final messages come first; the last one opens the lobby card.
        Game::gameOver(false);
        setTutorialMessage();
        return;
    }
    Game::gameOver(showLobby);
}

void Level::skip() {
    // A skip is only reported for a level the file marks skippable.
    if (skippable) reportToLevelSelect(false);
}

void Level::reportToLevelSelect(bool won) {
    // A level launched without a map has no one to tell.
    if (!launchedFromMap) return;
    auto map = levelSelect.lock();
    if (!map) {
        TRACE("no level select to tell that " + currentLevel + (won ? " was won" : " was skipped") +
              "; it was dropped while the level ran");
        return;
    }
    if (won) {
        map->completedLevel(currentLevel);
    } else {
        map->skipLevel(currentLevel);
    }
}

std::string Level::getLobbyDescription() {
    return Game::getLobbyDescription();
}

}  // namespace velmora::gui::scenes
