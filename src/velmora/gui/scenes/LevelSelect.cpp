#include "velmora/gui/scenes/LevelSelect.hpp"

#include <exception>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/fit/MapLabel.hpp"
#include "velmora/gl/levels/ContentSize.hpp"
#include "velmora/gl/levels/LevelSetCheck.hpp"
#include "velmora/gl/levels/Progress.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/TextFit.hpp"
#include "velmora/gui/scenes/Level.hpp"

namespace velmora::gui::scenes {

using gl::Point;
using gl::levels::IslandArrow;
using gl::levels::LevelSet;
using gl::levels::LevelSetCheck;
using gl::levels::LevelSetError;
using gl::levels::Progress;
using gl::levels::Unlock;
using platform::display::Graphics;
using platform::display::Shape;
using platform::display::Sprite;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::storage::Value;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenGroup;
using platform::tween::TweenOptions;
using velmora::external::Storage;

const std::string LevelSelect::CONTENT_UPDATE_MESSAGE =
    "A content update has been detected and an automatic\nattempt to recover your progress has been made.";
const std::string LevelSelect::RANDOM_MODE_MESSAGE =
    "Congratulations, you have unlocked random mode!\nSelect it from the main menu.";
const std::string LevelSelect::FINAL_LEVEL_MESSAGE =
    "Congratulations! You have finished the final level!\nRemember to try your hand at the optional levels and "
    "the random mode.";
const std::string LevelSelect::RANDOM_MODE_LABEL = fit::MapLabel::RANDOM_MODE_TEXT;
const std::string LevelSelect::LEVELS_NOT_AVAILABLE = "Levels cannot be played in this version yet.";

LevelSelect::LaunchResult LevelSelect::notAvailable(SceneManager*, const std::string&, LevelSelect*) {
    return LEVELS_NOT_AVAILABLE;
}

std::optional<std::string> LevelSelect::readLevelSetAsset() {
    return readLevelSetFrom(platform::assets::AssetLibrary::shared());
}

std::string LevelSelect::readLevelSetFrom(const platform::assets::AssetLibrary& assets) {
    // Read afresh, with the same cap as a level file: the map is built again
    // only after a progress reset, so keeping the bytes would only hold them.
    std::string problem;
    auto text = assets.readUncached(LevelSet::FILE, gl::levels::MAX_LEVEL_SET_BYTES, problem);
    if (!text) throw LevelSetError(LevelSet::FILE, "the file " + problem + ".");
    return std::move(*text);
}

LevelSelect::LevelLauncher LevelSelect::levelLauncher = &Level::create;
LevelSelect::LevelSetSource LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset;

namespace {

constexpr double ISLAND_HEIGHT = 900;
// Structure coordinates sit this far below the top of their island's band
// of the map picture.
constexpr double ISLAND_MARGIN = 90;

TweenOptions eased(
    const std::shared_ptr<TweenGroup>& group, Ease ease, std::function<void()> onComplete = [] {}) {
    TweenOptions options;
    options.group = group;
    options.ease = ease;
    options.onComplete = std::move(onComplete);
    return options;
}

TweenOptions forEver(const std::shared_ptr<TweenGroup>& group) {
    TweenOptions options;
    options.group = group;
    options.ease = Ease::QuadInOut;
    options.repeat = -1;
    options.reflect = true;
    return options;
}

void scaleTo(
    const std::shared_ptr<TweenGroup>& group, const std::shared_ptr<Sprite>& target, double scale, double seconds,
    Ease ease, std::function<void()> onComplete = [] {}) {
    Tween::to(target, seconds, {{"scaleX", scale}, {"scaleY", scale}}, eased(group, ease, std::move(onComplete)));
}

}  // namespace

LevelSelect::LevelSelect(SceneManager* manager) : Scene(manager), tweenGroup(TweenGroup::create()) {
    // Read first: a file the map cannot use leaves nothing half built.
    const auto text = levelSetSource ? levelSetSource() : std::nullopt;
    if (!text) throw LevelSetError(LevelSet::FILE, "the file is missing or cannot be read.");
    const LevelSet set = LevelSet::read(*text);
    // What the reader lets through but no map can be built on is refused the
    // same way, before anything is drawn.
    if (const auto problems = LevelSetCheck::problems(set); !problems.empty()) {
        std::string message = problems.front().text();
        if (problems.size() > 1) message += " (and " + std::to_string(problems.size() - 1) + " more)";
        throw LevelSetError(LevelSet::FILE, message);
    }

    viewport = std::make_shared<Sprite>();
    viewport->setX(-600);
    viewport->setY(-450);
    viewport->setScrollRect(platform::geom::Rectangle{0, 0, 1200, 900});
    addChild(viewport);
    auto centre = std::make_shared<Sprite>();
    centre->setX(600);
    centre->setY(450);
    viewport->addChild(centre);

    levelsSprite = std::make_shared<Sprite>();

    auto sea = std::make_shared<Sprite>();
    sea->graphics().drawSvg(Resources::getSeaGraphic());
    sea->setWidth(1200);
    sea->setHeight(900);
    sea->setX(-sea->width() / 2);
    sea->setY(-sea->height() / 2);
    centre->addChild(sea);

    // The map picture is 1200 x about 8300: it is not cached as a bitmap, so
    // no copy of the whole picture is made at the window's scale; the
    // renderer paints only the part the viewport shows.
    background = std::make_shared<Sprite>();
    auto picture = Resources::createBitmap(Resources::getLevelSetGraphic());
    if (picture->width() > 0) {
        picture->setWidth(1200);
        picture->setScaleY(picture->scaleX());
    }
    background->addChild(picture);
    background->setX(-600);
    background->setY(-450);
    levelsSprite->addChild(background);

    pathLayer = std::make_shared<Sprite>();
    levelsSprite->addChild(pathLayer);
    levelsSprite->setX(-600);
    levelsSprite->setY(-600);
    centre->addChild(levelsSprite);

    exitIcon = std::make_shared<Sprite>();
    // An invisible disc under the art takes the clicks: the art's outlines
    // and clipped shapes alone do not cover its face.
    exitIcon->graphics().beginFill(0x000000, 0);
    exitIcon->graphics().drawCircle(64, 64, 64);
    exitIcon->graphics().endFill();
    exitIcon->graphics().drawSvg(Resources::getMainMenuIcon("exit"));
    exitIcon->setWidth(60);
    exitIcon->setHeight(60);
    exitIcon->setX(600 - exitIcon->width() / 2 - 50);
    exitIcon->setY(-450 - exitIcon->height() / 2 + 50);
    exitIcon->setCacheAsBitmap(true);
    exitIcon->addEventListener(MouseEvent::CLICK, [this](Event& event) {
        event.stopImmediatePropagation();
        back();
    });
    addChild(exitIcon);

    levelStatuses = set.freshStatuses();
    buildMap(set);
    loadProgress(set, *text);

    levelsSprite->setScrollRect(platform::geom::Rectangle{-600, -450, 1200, (numSets + 0.2) * ISLAND_HEIGHT});
    levelsSprite->setY(levelsSprite->y() - ISLAND_MARGIN);

    levelsTotal = static_cast<int>(levelStatuses.size());
    levelsCompleted = Unlock::countCompleted(levelStatuses);
    completion = std::make_shared<TextField>();
    completion->setEmbedFonts(true);
    completion->setAutoSize(TextFieldAutoSize::LEFT);
    completion->setSelectable(false);
    completion->setDefaultTextFormat(*Resources::getFormat(true, true));
    completion->setScaleX(1.5);
    completion->setScaleY(1.5);
    updateCompletion();
    addChild(completion);
    haveClicked = false;
}

void LevelSelect::buildMap(const LevelSet& set) {
    for (int s = 0; s < set.numSets(); ++s) {
        const auto& island = set.islands[s];
        const double offset = ISLAND_MARGIN + ISLAND_HEIGHT * s;
        for (const auto& placed : island.buttons) addLevelButton(placed, offset);
        for (const auto& placed : island.arrows) addArrow(s, placed.arrow, offset);
        drawPath(island, offset);
        ++numSets;
    }
}

namespace {

// An invisible disc the size of the icon, so that every part of the icon's
// face takes the pointer whatever the art's outlines cover.
std::shared_ptr<Sprite> makeButton(double size) {
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0x000000, 0);
    button->graphics().drawCircle(0, 0, size / 2);
    button->graphics().endFill();
    return button;
}

}  // namespace

void LevelSelect::addLevelButton(const LevelSet::Placed& placed, double offset) {
    setNames[placed.file] = placed.name;
    auto button = makeButton(placed.optional ? 0.8 * SIZE : SIZE);
    levelButtons[placed.file] = button;
    updateLevelIcon(placed.file);
    button->setX(placed.position.x);
    button->setY(placed.position.y + offset);
    installHover(button, true);
    const std::string file = placed.file;
    std::weak_ptr<Sprite> weakButton = button;
    button->addEventListener(MouseEvent::CLICK, [this, weakButton, file](Event& event) {
        event.stopImmediatePropagation();
        if (auto b = weakButton.lock()) clickButton(b, file);
    });
    levelsSprite->addChild(button);
    if (placed.tutorial) addLabel(placed.name, placed.position.x, placed.position.y, offset, true);
}

void LevelSelect::addArrow(int island, const IslandArrow& arrow, double offset) {
    auto button = makeButton(SIZE);
    button->setX(arrow.x);
    button->setY(arrow.y + offset);
    levelArrows[island] = {button, arrow};
    std::weak_ptr<Sprite> weakButton = button;
    if (arrow.isForward()) {
        updateArrowIcon(island);
        button->addEventListener(MouseEvent::CLICK, [this, weakButton, island, arrow](Event&) {
            auto b = weakButton.lock();
            if (!b || !Unlock::forwardArrowMoves(levelStatuses, arrow, island, currentSet, numSets)) return;
            pop(b, [this, island] {
                goToIsland(island + 1);
                for (const auto& [k, a] : levelArrows) updateArrowIcon(k);
            });
        });
    } else {
        updateArrowIcon(island, true);
        button->addEventListener(MouseEvent::CLICK, [this, weakButton, island](Event&) {
            auto b = weakButton.lock();
            if (!b || !Unlock::backArrowMoves(island, currentSet)) return;
            pop(b, [this, island] { goToIsland(island - 1); });
        });
    }
    installHover(button, false);
    levelsSprite->addChild(button);
    if (arrow.isForward() && island == RANDOM_UNLOCK - 1) addLabel(RANDOM_MODE_LABEL, arrow.x, arrow.y, offset, false);
}

void LevelSelect::addLabel(const std::string& text, double x, double y, double offset, bool below) {
    using fit::MapLabel;
    auto bubble = std::make_shared<Sprite>();
    bubble->setCacheAsBitmap(true);
    levelsSprite->addChild(bubble);

    auto label = std::make_shared<TextField>();
    label->setEmbedFonts(true);
    label->setAutoSize(TextFieldAutoSize::LEFT);
    label->setSelectable(false);
    label->setDefaultTextFormat(*Resources::getFormat(true, false));
    label->setScaleX(MapLabel::TEXT_SCALE);
    label->setScaleY(MapLabel::TEXT_SCALE);
    label->setText(text);
    // The label stands whole on its island's screen with its bubble: moved
    // inward at an edge, drawn smaller only when no place is wide enough,
    // and cut at the smallest size (the content check reports each).
    const auto placed =
        MapLabel::place(fieldLayout(*label), x, y, below ? MapLabel::Anchor::BELOW : MapLabel::Anchor::BESIDE);
    label->setX(placed.at.x);
    label->setY(placed.at.y + offset);
    const double tx = label->x();
    const double ty = label->y();
    const double tw = label->width();
    const double th = label->height();
    auto& g = bubble->graphics();
    g.beginFill(0xEDEDED, 1);
    g.drawRoundRect(tx - MapLabel::BUBBLE, ty - MapLabel::BUBBLE, tw + 2 * MapLabel::BUBBLE, th + 2 * MapLabel::BUBBLE,
                    5);
    g.moveTo(placed.pointer[0].x, placed.pointer[0].y + offset);
    g.lineTo(placed.pointer[1].x, placed.pointer[1].y + offset);
    g.lineTo(placed.pointer[2].x, placed.pointer[2].y + offset);
    g.endFill();
    levelsSprite->addChild(label);
}

void LevelSelect::drawPath(const LevelSet::Island& island, double offset) {
    // Each island's path is a drawing of its own: the paths of all islands
    // together would be a raster taller than any kept at full scale, drawn
    // blurred and stretched, and drawn whole whenever anything over it
    // changes.
    auto shape = std::make_shared<Shape>();
    pathLayer->addChild(shape);
    auto& g = shape->graphics();
    g.lineStyle(8, 0xA00000);
    const Point* previous = nullptr;
    std::vector<Point> moved;
    moved.reserve(island.path.size());
    for (const auto& point : island.path) moved.push_back({point.position.x, point.position.y + offset});
    for (std::size_t i = 0; i < island.path.size(); ++i) {
        const Point& p = moved[i];
        if (!previous) {
            g.moveTo(p.x, p.y);
        } else {
            drawBezier(g, *previous, *previous, p, p);
        }
        for (const auto& optional : island.path[i].optionals) {
            const Point o{optional.x, optional.y + offset};
            drawBezier(g, p, p, o, o);
            g.moveTo(p.x, p.y);
        }
        previous = &p;
    }
}

void LevelSelect::drawBezier(Graphics& graphics, Point start, Point, Point, Point end) {
    graphics.moveTo(start.x, start.y);
    graphics.lineTo(end.x, end.y);
}

void LevelSelect::loadProgress(const LevelSet& set, const std::string& text) {
    Value& data = Storage::getData("progress");
    Progress::Saved saved;
    if (data.get("dataHash").isText()) saved.dataHash = data.get("dataHash").asText();
    auto decoded = [&](const char* field, bool& present, Value& out) {
        const Value& stored = data.get(field);
        present = !stored.isNull();
        out = stored.isText() ? Storage::stringToObject(stored.asText(), Value()) : Value();
    };
    decoded("currentSet", saved.hasCurrentSet, saved.currentSet);
    decoded("levelStatuses", saved.hasStatuses, saved.statuses);

    const auto loaded = Progress::load(set, text, saved);
    if (loaded.contentUpdate) {
        popup = slideInMessage(CONTENT_UPDATE_MESSAGE, true);
        popupLeave = true;
    }
    currentSet = loaded.currentSet;
    levelStatuses = loaded.statuses;
    if (loaded.writeCurrentSet) data["currentSet"] = Storage::objectToString(currentSet.toValue());
    if (loaded.writeStatuses) data["levelStatuses"] = Storage::objectToString(statusesToValue(levelStatuses));
    if (loaded.writeDataHash) data["dataHash"] = loaded.digest;
    Storage::flushData("progress");
    levelsSprite->setY(-ISLAND_HEIGHT * currentSet.island - 450);
}

void LevelSelect::installHover(const std::shared_ptr<Sprite>& button, bool guarded) {
    std::weak_ptr<Sprite> weakButton = button;
    button->addEventListener(MouseEvent::MOUSE_OVER, [this, weakButton, guarded](Event&) {
        auto b = weakButton.lock();
        if (b && !(guarded && haveClicked)) scaleTo(tweenGroup, b, 1.05, 0.05, Ease::QuadOut);
    });
    button->addEventListener(MouseEvent::MOUSE_OUT, [this, weakButton, guarded](Event&) {
        auto b = weakButton.lock();
        if (b && !(guarded && haveClicked)) scaleTo(tweenGroup, b, 1, 0.05, Ease::QuadIn);
    });
}

LevelSelect::~LevelSelect() {
    // No pop, pulse or slide of this map may run once it is gone.
    tweenGroup->stop();
}

std::weak_ptr<LevelSelect> LevelSelect::weakSelf() {
    return std::static_pointer_cast<LevelSelect>(shared_from_this());
}

void LevelSelect::pop(const std::shared_ptr<Sprite>& button, std::function<void()> then) {
    std::weak_ptr<LevelSelect> self = weakSelf();
    std::weak_ptr<Sprite> weakButton = button;
    scaleTo(tweenGroup, button, 1.1, 0.05, Ease::QuadOut, [self, weakButton, then] {
        auto b = weakButton.lock();
        auto map = self.lock();
        if (!b || !map) return;
        scaleTo(map->tweenGroup, b, 1, 0.1, Ease::QuadIn, [self, then] {
            if (!self.expired()) then();
        });
    });
}

void LevelSelect::clickButton(const std::shared_ptr<Sprite>& button, const std::string& file) {
    if (haveClicked) return;
    if (!Unlock::mayLaunch(levelStatuses, file)) return;
    haveClicked = true;
    pop(button, [this, file] { launch(file); });
}

LevelSelect::LaunchResult LevelSelect::buildLevel(SceneManager* manager, const std::string& file,
                                                  LevelSelect* levelSelect) {
    LaunchResult result = std::string(LEVELS_NOT_AVAILABLE);
    try {
        if (levelLauncher) result = levelLauncher(manager, file, levelSelect);
    } catch (const std::exception& e) {
        result = velmora::message(e.what());
    }
    if (const auto* level = std::get_if<std::shared_ptr<Scene>>(&result); level && !*level)
        result = std::string(LEVELS_NOT_AVAILABLE);
    return result;
}

void LevelSelect::launch(const std::string& file) {
    // The map left meanwhile takes nobody anywhere.
    if (!manager->isShowing(*this)) {
        haveClicked = false;
        return;
    }
    const LaunchResult result = buildLevel(manager, file, this);
    const auto* level = std::get_if<std::shared_ptr<Scene>>(&result);
    if (!level) {
        // The map stays as it was and usable: the player reads why and may
        // pick another level.
        haveClicked = false;
        removePopup();
        popup = slideInMessage(std::get<std::string>(result), true, true);
        return;
    }
    manager->addScene(SceneNames::LEVEL, *level);
    manager->setCurrentScene(SceneNames::LEVEL);
    levelLaunched(file);
}

void LevelSelect::levelLaunched(const std::string& file) {
    if (auto status = Unlock::find(levelStatuses, file); status && status->newLevel) {
        status->newLevel = false;
        saveStatuses();
    }
}

void LevelSelect::setIcon(const std::shared_ptr<Sprite>& button, std::shared_ptr<const platform::svg::SvgDocument> art,
                          double s, bool pulse) {
    if (button->numChildren() > 0) button->removeChildAt(0);
    auto icon = std::make_shared<Sprite>();
    icon->graphics().drawSvg(std::move(art));
    icon->setWidth(s);
    icon->setX(-icon->width() / 2);
    icon->setHeight(s);
    icon->setY(-icon->height() / 2);
    icon->setCacheAsBitmap(true);
    button->addChildAt(icon, 0);
    if (pulse) {
        Tween::apply(icon, {{"x", -0.95 * s / 2}, {"y", -0.95 * s / 2}, {"width", 0.95 * s}, {"height", 0.95 * s}});
        Tween::to(icon, 0.3, {{"x", -1.05 * s / 2}, {"y", -1.05 * s / 2}, {"width", 1.05 * s}, {"height", 1.05 * s}},
                  forEver(tweenGroup));
        Tween::tint(icon, 0.3, 0xFFFFFF, 0.3, forEver(tweenGroup));
    } else {
        Tween::apply(icon, {{"x", -icon->width() / 2}, {"y", -icon->height() / 2}, {"width", s}, {"height", s}});
        Tween::tint(icon, 0, 0x000000, 0, eased(tweenGroup, Ease::Linear));
    }
}

void LevelSelect::updateLevelIcon(const std::string& file) {
    const auto status = Unlock::find(levelStatuses, file);
    const auto button = levelButtons.find(file);
    if (!status || button == levelButtons.end()) return;
    const double s = status->optional ? 0.8 * SIZE : SIZE;
    const auto icon = Unlock::levelIcon(*status, currentSet);
    setIcon(button->second, Resources::getLevelIcon(icon.tutorial, icon.locked, icon.completed), s, icon.pulse);
}

void LevelSelect::updateArrowIcon(int island, std::optional<bool> reversed) {
    const auto it = levelArrows.find(island);
    if (it == levelArrows.end()) return;
    const auto icon = Unlock::arrowIcon(levelStatuses, it->second.arrow, currentSet, reversed.value_or(false));
    setIcon(it->second.button, Resources::getLevelArrow(icon.locked, icon.reversed), SIZE, icon.pulse);
}

void LevelSelect::goToIsland(int island) {
    const auto next = Unlock::moveTo(currentSet, island, numSets);
    if (!next) return;
    removePopup();
    if (Unlock::unlocksRandomMode(island)) {
        Value& data = Storage::getData("unlocks");
        Value record = Storage::readRecordField("unlocks", "unlocks", Storage::defaultUnlocks());
        if (!record.get("randomMode").asBool()) {
            record["randomMode"] = true;
            data["unlocks"] = Storage::objectToString(record);
            Storage::flushData("unlocks");
            // The main menu shows random mode as locked: the next visit
            // builds it anew.
            manager->addScene(SceneNames::MAINMENU, nullptr);
            popup = slideInMessage(RANDOM_MODE_MESSAGE, true);
        }
    }
    currentSet = *next;
    scroll = Tween::to(levelsSprite, 1, {{"y", -ISLAND_HEIGHT * currentSet.island - 450 - ISLAND_MARGIN}},
                       eased(tweenGroup, Ease::QuadInOut));
    // Whatever the scroll brings under a still pointer is not what the
    // player aimed at (quick clicks on an arrow would start the level that
    // lands beneath it): the map hears no pointer until it stands still.
    // The arrow just clicked moves away with it, and its island is no
    // longer the shown one, so it has nothing left to do either.
    levelsSprite->setMouseChildren(false);
    Storage::getData("progress")["currentSet"] = Storage::objectToString(currentSet.toValue());
    Storage::flushData("progress");
    for (const auto& [file, button] : levelButtons) updateLevelIcon(file);
}

int LevelSelect::getMaxIsland() {
    return currentSet.maxIsland;
}

gl::levels::LevelStatusMap LevelSelect::getTutorials() {
    return Unlock::tutorials(levelStatuses);
}

std::string LevelSelect::nameShown(const std::string& file) const {
    const auto status = levelStatuses.find(file);
    if (status != levelStatuses.end() && status->second && LevelSet::fitsLabel(status->second->name)) {
        return status->second->name;
    }
    const auto named = setNames.find(file);
    return named == setNames.end() ? std::string() : named->second;
}

void LevelSelect::skipLevel(const std::string& file) {
    if (Unlock::skip(levelStatuses, file)) saveStatuses();
}

void LevelSelect::completedLevel(const std::string& file) {
    const auto status = Unlock::find(levelStatuses, file);
    if (!status) return;
    // A finished level is never new, also one whose record was written
    // before launches from the tutorial list cleared the mark.
    status->newLevel = false;
    if (Unlock::complete(levelStatuses, file)) {
        ++levelsCompleted;
        updateCompletion();
    }
    // Shown on every win of the final level, and kept apart from `popup`:
    // only its own click takes it away.
    if (Unlock::isFinalLevel(*status)) slideInMessage(FINAL_LEVEL_MESSAGE, false);
    saveStatuses();
}

void LevelSelect::sceneEnter() {
    if (popup) {
        if (popupLeave) {
            popupLeave = false;
        } else {
            removePopup();
        }
    }
    for (const auto& [file, button] : levelButtons) updateLevelIcon(file);
    for (const auto& [island, arrow] : levelArrows) updateArrowIcon(island);
    haveClicked = false;
}

void LevelSelect::eventEnterFrame(Event&) {
    // A frame takes its input before its frame event and moves its tweens
    // after it: the map hears again only in the frame after the scroll's
    // last step, so the clicks queued while it was still seen moving go to
    // nothing too.
    if (!levelsSprite->mouseChildren() && !scroll.active()) levelsSprite->setMouseChildren(true);
}

void LevelSelect::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode == KeyboardEvent::ESCAPE) back();
}

void LevelSelect::back() {
    // A level button clicked a moment ago is on its way to its level: the
    // key or click that follows is meant for that level, not for the map.
    if (haveClicked) return;
    manager->popCurrentScene();
}

std::shared_ptr<Popup> LevelSelect::slideInMessage(const std::string& text, bool keep, bool plain) {
    auto panel = std::make_shared<Popup>(plain ? "" : text, nullptr);
    if (plain) panel->setPlainText(text);
    std::weak_ptr<Popup> weakPanel = panel;
    panel->click = [this, weakPanel, keep] {
        auto p = weakPanel.lock();
        if (!p) return;
        if (p->parent() == this) removeChild(p.get());
        if (keep && popup == p) popup = nullptr;
    };
    panel->setX(-600 - panel->getWidth());
    panel->setY(0);
    panel->draw();
    addChild(panel);
    Tween::to(panel, 0.5, {{"x", 0}}, eased(tweenGroup, Ease::Linear));
    return panel;
}

void LevelSelect::removePopup() {
    if (!popup) return;
    if (popup->parent() == this) removeChild(popup.get());
    popup = nullptr;
}

void LevelSelect::updateCompletion() {
    completion->setText(std::to_string(levelsCompleted) + "/" + std::to_string(levelsTotal));
    completion->setX(600 - completion->width() - 20);
    completion->setY(450 - completion->height() - 20);
}

void LevelSelect::saveStatuses() {
    Storage::getData("progress")["levelStatuses"] = Storage::objectToString(statusesToValue(levelStatuses));
    Storage::flushData("progress");
}

}  // namespace velmora::gui::scenes
