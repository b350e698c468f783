#include "velmora/gui/GuiHospital.hpp"

#include <cmath>
#include <list>

#include "velmora/NumberText.hpp"
#include "velmora/Trace.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gui/GuiEdge.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::BlendMode;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::geom::Point;
using platform::storage::Value;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {

// Where the queue view stands: a quarter cell right of the grid, plus a gap.
constexpr double QUEUE_GAP = 10;
// The queue backdrop's picture and how it sits around the queue view.
constexpr double QUEUE_BACKDROP_WIDTH = 176;
constexpr double QUEUE_BACKDROP_HEIGHT = 481.5;
constexpr double QUEUE_BACKDROP_NUDGE_X = 13.2 - 44;
constexpr double QUEUE_BACKDROP_NUDGE_Y = 44;
// The board stands 152.5 left of the design area's centre; the border is
// placed to cover the area exactly.
constexpr double BOARD_OFFSET_X = 152.5;

// Ground.
constexpr std::uint32_t GRASS = 0x538738;
constexpr double EMPTY_PLOT_CHANCE = 0.3;
constexpr double EMPTY_PLOT_SIZE = 140;
constexpr double FOUNDATION_SIZE = 183.75;
constexpr double FOUNDATION_OVERHANG = 4.375;
constexpr double TUFT_GAP = 2;
constexpr double TUFT_BASE = 17.5;

// Drop-in of a foundation: it starts small, a little right of its place and
// far above the screen.
constexpr double DROP_SCALE = 0.2;
constexpr double DROP_SHIFT = 0.4;
constexpr double DROP_HEIGHT = 900;

// A placed room falls half a cell into place while shrinking to its size.
constexpr double FALL_HEIGHT = 87.5;
constexpr double FALL_SCALE = 1.2;
// The fade ends a hair above 0 in scale so the tween always has work to do.
constexpr double FADE_SCALE = 0.999;

const std::string OPTIONS = "options";
const std::string PHASE_DURATION = "phaseDuration";
const std::string PERIOD = "period";

int trunc(double v) {
    return static_cast<int>(v);
}

}  // namespace

GuiHospital::GuiHospital(const std::string& seed, const std::string& type, PatientClickHandler patientClicked, int size,
                         TweenGroupPtr tweenGroup)
    : hospital(std::make_shared<gl::Hospital>(size, seed, type)),
      // Same seed, own object: cosmetic draws never move the game's stream.
      random(gl::Random::fromText(seed)),
      patientClicked(std::move(patientClicked)),
      tweenGroup(std::move(tweenGroup)) {
    kickedConnection = hospital->patientKickedToQueue.connect(
        [this](const std::shared_ptr<gl::Room>& room, const std::shared_ptr<gl::Patient>& patient) {
            kickPatientFromRoom(room, patient);
        });
    movedConnection = hospital->patientMovedRoomToRoom.connect(
        [this](const std::shared_ptr<gl::Room>& from, const std::shared_ptr<gl::Room>& to,
               const std::shared_ptr<gl::Patient>& patient) { movePatientRoomToRoom(from, to, patient); });

    floorContainer = std::make_shared<Sprite>();
    // The grass tufts erase what lies beneath them inside this container
    // only: foundations and floor strips get notches, the grass shows.
    floorContainer->setBlendMode(BlendMode::LAYER);
    floorContainer->setMouseEnabled(false);
    floorContainer->setMouseChildren(false);
    edgeContainer = std::make_shared<Sprite>();
    edgeContainer->setMouseEnabled(false);
    edgeContainer->setMouseChildren(false);

    buildGround();

    patientQueue = std::make_shared<GuiPatientQueue>(&hospital->getPatientQueue(), this, this->patientClicked);
    const Point queueAt = queuePosition();
    patientQueue->setX(queueAt.x);
    patientQueue->setY(queueAt.y);
    admittedConnection = patientQueue->getObject()->onMovePatientToRoom.connect(
        [this](int index, const std::shared_ptr<gl::Room>& room) { movePatientToRoom(index, room); });

    buildQueueBackdrop();
    buildBorder();
    addChild(queueBackdrop);
    addChild(border);
    addChild(floorContainer);
    addChild(edgeContainer);
    addChild(patientQueue);

    draw(true);
}

GuiHospital::~GuiHospital() = default;

std::shared_ptr<GuiHospital> GuiHospital::self() {
    return std::static_pointer_cast<GuiHospital>(shared_from_this());
}

TweenOptions GuiHospital::tweenOptions(Ease ease) const {
    TweenOptions options;
    options.ease = ease;
    options.group = tweenGroup;
    return options;
}

Point GuiHospital::cellCentre(int x, int y) const {
    const double half = getSize() * 0.5;
    return {(x - half) * CELL + CELL / 2, (y - half) * CELL + CELL / 2};
}

Point GuiHospital::queuePosition() const {
    return {(getSize() * 0.5 + 0.25) * CELL + QUEUE_GAP, 0};
}

// ------------------------------------------------------------------ ground --

// One pass over the (size + 1) x (size + 1) grid positions, row by row. The
// positions on the far row and column are outside the grid and carry only
// the edges of the last cells. Every cosmetic number comes from `random` in
// a fixed order, so one seed always gives the same ground.
//
// The floor container is stacked in bands so that what lies lower on the
// screen overlaps what lies above it: floor strips go to the lower list,
// foundations and their tufts to the upper list, the tufts under a row's
// floor strips to the row list; at the end of each row the lower list is
// laid down and the lists move up one band.
void GuiHospital::buildGround() {
    using List = std::vector<std::shared_ptr<DisplayObject>>;
    const int size = getSize();
    List lower;
    List upper;
    for (int y = 0; y <= size; ++y) {
        List row;
        for (int x = 0; x <= size; ++x) {
            const bool inside = x < size && y < size;
            const double r1 = random.getFloat();
            const double r2 = random.getFloat();
            const double r3 = random.getFloat();
            const double tileX = cellLeft(x);
            const double tileY = cellTop(y);
            if (inside) {
                // A grass green whose red part grows towards the top rows.
                const int red = trunc(static_cast<double>(size - y) / size * 5 + r1 * 10);
                const int green = trunc(r2 * 4);
                const int blue = trunc(r3 * 4);
                const std::uint32_t colour = GRASS + red * 0x10000 + green * 0x100 + blue;
                auto tile = std::make_shared<Sprite>();
                tile->graphics().beginFill(colour);
                tile->graphics().drawRect(0, 0, CELL, CELL);
                tile->graphics().endFill();
                tile->setX(tileX);
                tile->setY(tileY);
                addChild(tile);

                if (random.getFloat() < EMPTY_PLOT_CHANCE) {
                    const int variant = trunc(std::floor(random.getFloat() * Resources::EMPTIES));
                    auto plot = std::make_shared<Sprite>();
                    plot->graphics().drawSvg(Resources::getEmptyGraphic(variant));
                    plot->setWidth(EMPTY_PLOT_SIZE);
                    plot->setHeight(EMPTY_PLOT_SIZE);
                    plot->setX(tileX + (CELL - EMPTY_PLOT_SIZE) / 2);
                    plot->setY(tileY + (CELL - EMPTY_PLOT_SIZE) / 2);
                    plot->setCacheAsBitmap(true);
                    addChild(plot);
                    emptyMap[cellKey(x, y)] = plot;
                }

                auto foundation = std::make_shared<Sprite>();
                foundation->graphics().drawSvg(Resources::getFoundationGraphic());
                const double ratio = foundation->width() / foundation->height();
                foundation->setWidth(FOUNDATION_SIZE);
                if (std::isfinite(ratio) && ratio > 0) foundation->setHeight(FOUNDATION_SIZE / ratio);
                foundation->setX(tileX - FOUNDATION_OVERHANG);
                foundation->setY(tileY - FOUNDATION_OVERHANG);
                foundation->setCacheAsBitmap(true);
                foundation->setVisible(false);
                foundationMap[cellKey(x, y)] = FoundationEntry{foundation, false};
                upper.push_back(foundation);

                const int foundationTufts = trunc(std::floor(random.getFloat() * 8)) + 2;
                const double underFoundation = foundation->y() + foundation->height() + TUFT_GAP;
                for (int i = 0; i < foundationTufts; ++i) upper.push_back(makeGrassTuft(tileX, underFoundation));
            }
            if (y >= 1) makeEdgeViews(false, x, y - 1, lower);
            if (x < size) {
                makeEdgeViews(true, x, y, lower);
                if (inside) {
                    // Under the floor strip of the cell's bottom side: the
                    // strip's height plus half the hallway line's.
                    const GuiEdge& floor = *edgeFloors.back();
                    const GuiEdge& line = *edges.back();
                    const double strip = floor.artHeight() + line.artHeight() * 0.5;
                    const int hallwayTufts = trunc(std::floor(random.getFloat() * 6)) + 2;
                    const double underStrip = tileY + CELL + strip + TUFT_GAP;
                    for (int i = 0; i < hallwayTufts; ++i) row.push_back(makeGrassTuft(tileX, underStrip));
                }
            }
        }
        for (const auto& item : lower) floorContainer->addChild(item);
        lower = std::move(upper);
        upper = std::move(row);
    }
    for (const auto& item : lower) floorContainer->addChild(item);
    for (const auto& item : upper) floorContainer->addChild(item);
}

void GuiHospital::makeEdgeViews(bool horizontal, int x, int y, std::vector<std::shared_ptr<DisplayObject>>& lower) {
    auto& table = horizontal ? hospital->getHorizontalEdges() : hospital->getVerticalEdges();
    const gl::Edge* edge = &table[x][y];
    auto line = std::make_shared<GuiEdge>(this, edge, x, y);
    auto floor = std::make_shared<GuiEdge>(this, edge, x, y, true);
    const double ex = horizontal ? cellLeft(x) + CELL / 2 : cellLeft(x);
    const double ey = horizontal ? cellTop(y) : cellTop(y) + CELL / 2;
    line->setX(ex);
    line->setY(ey);
    floor->setX(line->x());
    floor->setY(line->y());
    edges.push_back(line);
    edgeContainer->addChild(line);
    edgeFloors.push_back(floor);
    lower.push_back(floor);
}

// A tuft is a holder that erases with the art's shape; its four draws, in
// order: the art, its size, its turn, its place along the tile.
std::shared_ptr<Sprite> GuiHospital::makeGrassTuft(double tileX, double y) {
    auto holder = std::make_shared<Sprite>();
    holder->setBlendMode(BlendMode::ERASE);
    const int variant = trunc(std::floor(random.getFloat() * Resources::GRASS_TUFTS));
    auto art = std::make_shared<Sprite>();
    art->graphics().drawSvg(Resources::getGrassTuftGraphic(variant, TUFT_COLOUR));
    art->setCacheAsBitmap(true);
    art->setX(-art->width() * 0.5);
    art->setY(-art->height() * 0.5);
    holder->addChild(art);
    const double size = (random.getFloat() * 0.4 + 0.8) * TUFT_BASE;
    holder->setWidth(size);
    holder->setHeight(size);
    holder->setRotation(random.getFloat() * 360);
    holder->setX(tileX + size * 0.5 + random.getFloat() * (CELL - size));
    holder->setY(y);
    return holder;
}

void GuiHospital::buildQueueBackdrop() {
    queueBackdrop = std::make_shared<Sprite>();
    queueBackdrop->graphics().drawSvg(Resources::getQueueGraphic());
    queueBackdrop->setHeight(QUEUE_BACKDROP_HEIGHT);
    queueBackdrop->setWidth(QUEUE_BACKDROP_WIDTH);
    const Point queue = queuePosition();
    queueBackdrop->setX(queue.x - QUEUE_BACKDROP_WIDTH * 0.5 + QUEUE_BACKDROP_NUDGE_X);
    queueBackdrop->setY(queue.y - QUEUE_BACKDROP_HEIGHT + QUEUE_BACKDROP_NUDGE_Y);
    queueBackdrop->setCacheAsBitmap(true);
    queueBackdrop->setMouseEnabled(false);
}

void GuiHospital::buildBorder() {
    border = std::make_shared<Sprite>();
    border->addChild(Resources::createBitmap(Resources::getEdgeGraphic()));
    border->setWidth(AREA_WIDTH);
    border->setX(BOARD_OFFSET_X - AREA_WIDTH * 0.5);
    border->setHeight(AREA_HEIGHT);
    border->setY(-AREA_HEIGHT * 0.5);
    border->setCacheAsBitmap(true);
    border->setMouseEnabled(false);
    border->setMouseChildren(false);
}

// ------------------------------------------------------------------- rooms --

void GuiHospital::addInitialRooms(RoomClickHandler roomClicked) {
    const int size = getSize();
    for (int x = 0; x < size; ++x) {
        for (int y = size - 1; y >= 0; --y) {
            auto view = std::make_shared<GuiRoom>(hospital->getRoom(x, y), this);
            if (view->getObject() && roomClicked) {
                std::weak_ptr<GuiRoom> weak = view;
                view->addEventListener(platform::events::MouseEvent::CLICK,
                                       [weak, roomClicked](platform::events::Event& event) {
                                           if (auto v = weak.lock())
                                               roomClicked(v, static_cast<platform::events::MouseEvent&>(event));
                                       });
            }
            rooms.push_back(view);
            addChild(view);
            view->placeAtX = x;
            view->placeAtY = y;
            const Point centre = cellCentre(x, y);
            view->setX(centre.x);
            view->setY(centre.y);
            view->draw();
            view->updateBoosterEffects(*hospital);
        }
    }
}

bool GuiHospital::placeRoom(int x, int y, const std::shared_ptr<GuiRoom>& view) {
    // Listed first, so that model callbacks fired by the placement find it.
    rooms.push_back(view);
    if (!hospital->placeRoom(x, y, view->getObject())) {
        rooms.pop_back();
        return false;
    }
    addChild(view);
    const Point centre = cellCentre(x, y);
    Tween::apply(view, {{"x", centre.x}, {"y", centre.y - FALL_HEIGHT}});
    Tween::apply(view, {{"scaleX", FALL_SCALE}, {"scaleY", FALL_SCALE}});
    const double period = getPhasePeriod();
    Tween::to(view, period, {{"scaleX", 1}, {"scaleY", 1}, {"y", centre.y}}, tweenOptions(Ease::CubicIn));

    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playSound("build_room");

    std::shared_ptr<GuiRoom> replaced;
    for (const auto& v : rooms) {
        if (v != view && !replaced && v->placeAtX == x && v->placeAtY == y) {
            replaced = v;
            continue;
        }
        v->updateBoosterEffects(*hospital);
    }
    if (replaced) {
        std::erase(rooms, replaced);
        TweenOptions fade = tweenOptions(Ease::CubicIn);
        std::weak_ptr<GuiRoom> weakReplaced = replaced;
        std::weak_ptr<GuiHospital> weakBoard = self();
        fade.onComplete = [weakReplaced, weakBoard] {
            auto old = weakReplaced.lock();
            auto board = weakBoard.lock();
            if (old && board && old->parent() == board.get()) board->removeChild(old.get());
        };
        Tween::to(replaced, period, {{"scaleX", FADE_SCALE}, {"alpha", 0}}, fade);
    }
    view->placeAtX = x;
    view->placeAtY = y;
    return true;
}

std::shared_ptr<GuiRoom> GuiHospital::getGuiLobby() const {
    for (const auto& view : rooms) {
        if (std::dynamic_pointer_cast<gl::rooms::Lobby>(view->getObject())) return view;
    }
    return nullptr;
}

void GuiHospital::updateGui() {
    // A refresh may replace views (never during this loop), but walk a copy
    // so that a part that reaches back into the board cannot break it.
    const auto views = rooms;
    for (const auto& view : views) view->updateGui();
    patientQueue->updateGui();
}

// ----------------------------------------------------------------- patients --

void GuiHospital::kickPatientFromRoom(const std::shared_ptr<gl::Room>& room,
                                      const std::shared_ptr<gl::Patient>& patient) {
    for (const auto& view : rooms) {
        if (view->getObject() == room) view->removePatient(patient);
    }
}

void GuiHospital::movePatientRoomToRoom(const std::shared_ptr<gl::Room>& from, const std::shared_ptr<gl::Room>& to,
                                        const std::shared_ptr<gl::Patient>& patient) {
    std::shared_ptr<GuiRoom> source;
    std::shared_ptr<GuiRoom> target;
    for (const auto& view : rooms) {
        if (view->getObject() == from) {
            source = view;
        } else if (view->getObject() == to) {
            target = view;
        }
    }
    if (!source || !target) {
        TRACE("Room not found");
        return;
    }
    target->addPatient(source->popPatient(patient));
}

void GuiHospital::movePatientToRoom(int index, const std::shared_ptr<gl::Room>& room) {
    const auto views = rooms;
    for (const auto& view : views) {
        if (view->getObject() != room) continue;
        auto patientView = patientQueue->pop(index);
        // A position the queue view has no patient view for was traced there.
        if (!patientView) continue;
        addChild(patientView);
        // Stops a walk along the queue where it stands.
        Tween::apply(patientView, {{"x", patientView->x()}, {"y", patientView->y()}});
        view->addPatient(patientView);
    }
}

void GuiHospital::onPatientHealed(GuiPatient& patientView) {
    patientView.onHealed();
}

void GuiHospital::onPatientHurt(GuiPatient& patientView) {
    patientView.onHurt();
}

// ------------------------------------------------------------------ drawing --

void GuiHospital::draw(bool instant) {
    const int size = getSize();
    std::list<Drop> dropping;
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            if (auto drop = foundationPass(x, y, instant)) dropping.push_front(*drop);
            emptyPlotPass(x, y);
        }
    }
    if (!dropping.empty()) {
        // Lifted above everything for the fall (the first cell scanned ends
        // topmost), then put back into the floor container. Together, in
        // ascending order of their old places, each foundation gets exactly
        // its old place back, whatever order the cells were scanned in.
        std::vector<Drop> back(dropping.begin(), dropping.end());
        for (const auto& drop : dropping) addChild(drop.sprite);
        std::sort(back.begin(), back.end(), [](const Drop& a, const Drop& b) { return a.index < b.index; });
        TweenOptions timer = tweenOptions();
        std::weak_ptr<Sprite> weakFloor = floorContainer;
        timer.onComplete = [back, weakFloor] {
            auto floor = weakFloor.lock();
            if (!floor) return;
            for (const auto& drop : back) {
                if (drop.index >= 0) floor->addChildAt(drop.sprite, drop.index);
            }
        };
        Tween::timer(getPhasePeriod(), timer.onComplete, timer);
    }

    // Hallway lines over every plain edge line.
    std::vector<std::shared_ptr<GuiEdge>> hallways;
    for (const auto& edge : edges) {
        if (edge->isHallway()) hallways.push_back(edge);
    }
    for (const auto& edge : hallways) edgeContainer->removeChild(edge.get());
    for (const auto& edge : hallways) edgeContainer->addChild(edge);

    for (const auto& edge : edges) edge->draw();
    for (const auto& edge : edgeFloors) edge->draw();
}

std::optional<GuiHospital::Drop> GuiHospital::foundationPass(int x, int y, bool instant) {
    FoundationEntry& entry = foundationMap[cellKey(x, y)];
    Sprite& sprite = *entry.sprite;
    const bool has = hospital->hasFoundations(x, y);
    if (has && (entry.prediction || !sprite.visible())) {
        sprite.setAlpha(1);
        sprite.setVisible(true);
        entry.prediction = false;
        if (instant) return std::nullopt;
        const double x0 = sprite.x();
        const double y0 = sprite.y();
        const double sx0 = sprite.scaleX();
        const double sy0 = sprite.scaleY();
        sprite.setScaleX(sx0 * DROP_SCALE);
        sprite.setScaleY(sy0 * DROP_SCALE);
        const int index = sprite.parent() == floorContainer.get() ? floorContainer->getChildIndex(&sprite) : -1;
        sprite.setX(sprite.x() + DROP_SHIFT * sprite.width());
        sprite.setY(sprite.y() - DROP_HEIGHT);
        const double period = getPhasePeriod();
        Tween::to(entry.sprite, period, {{"x", x0}, {"y", y0}}, tweenOptions(Ease::QuadIn));
        Tween::to(entry.sprite, period, {{"scaleX", sx0}, {"scaleY", sy0}}, tweenOptions(Ease::QuadIn));
        return Drop{entry.sprite, index};
    }
    if (!has && (entry.prediction || sprite.visible())) {
        sprite.setVisible(false);
        entry.prediction = false;
    }
    return std::nullopt;
}

void GuiHospital::emptyPlotPass(int x, int y) {
    auto found = emptyMap.find(cellKey(x, y));
    if (found == emptyMap.end()) return;
    auto room = hospital->getRoom(x, y);
    // Shows under wards and boosters; the lobby and obstructions cover it.
    found->second->setVisible(!room || !room->permanent);
}

// ----------------------------------------------------------------- hallways --

bool GuiHospital::placeHallway(bool horizontal, int x, int y) {
    const bool ok = hospital->placeHallway(horizontal, x, y);
    if (ok) draw();
    return ok;
}

void GuiHospital::showPredictedFoundations(bool horizontal, int x, int y) {
    if (horizontal) {
        showPredictedFoundation(x - 1, y - 1);
        showPredictedFoundation(x - 1, y);
        showPredictedFoundation(x, y - 1);
        showPredictedFoundation(x, y);
        showPredictedFoundation(x + 1, y - 1);
        showPredictedFoundation(x + 1, y);
    } else {
        showPredictedFoundation(x - 1, y - 1);
        showPredictedFoundation(x, y - 1);
        showPredictedFoundation(x - 1, y);
        showPredictedFoundation(x, y);
        showPredictedFoundation(x - 1, y + 1);
        showPredictedFoundation(x, y + 1);
    }
}

void GuiHospital::showPredictedFoundation(int x, int y) {
    const int size = getSize();
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    FoundationEntry& entry = foundationMap[cellKey(x, y)];
    if (entry.sprite->visible() || hospital->getRoom(x, y)) return;
    entry.sprite->setVisible(true);
    entry.sprite->setAlpha(0.5);
    entry.prediction = true;
}

void GuiHospital::hidePredictedFoundations() {
    const int size = getSize();
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            FoundationEntry& entry = foundationMap[cellKey(x, y)];
            if (!entry.prediction) continue;
            entry.sprite->setVisible(false);
            entry.prediction = false;
        }
    }
}

// ------------------------------------------------------------------ pointer --

Point GuiHospital::getRoomIndexAtPoint(const Point& p) const {
    const double half = getSize() * 0.5;
    return {static_cast<double>(trunc(half + (p.x - x()) / CELL)),
            static_cast<double>(trunc(half + (p.y - y()) / CELL))};
}

std::optional<HallwayTarget> GuiHospital::getHallwayFromPoint(const Point& p) const {
    const int size = getSize();
    const double gx = size * 0.5 + (p.x - x()) / CELL;
    const double gy = size * 0.5 + (p.y - y()) / CELL;
    if (gx < 0 || gy < 0 || gx > size || gy > size) return std::nullopt;
    const double fx = gx - trunc(gx);
    const double fy = gy - trunc(gy);
    const double dx = fx > 0.5 ? 1 - fx : fx;
    const double dy = fy > 0.5 ? 1 - fy : fy;
    HallwayTarget target;
    const gl::Edge* edge = nullptr;
    if (dx > dy) {
        target.horizontal = true;
        target.x = trunc(gx);
        target.y = trunc(gy + 0.5);
        edge = &hospital->getHorizontalEdges()[target.x][target.y];
    } else if (dx < dy) {
        target.horizontal = false;
        target.x = trunc(gx + 0.5);
        target.y = trunc(gy);
        edge = &hospital->getVerticalEdges()[target.x][target.y];
    } else {
        return std::nullopt;
    }
    target.valid = !edge->isHallway && hospital->hasAdjoiningHallway(target.x, target.y, edge);
    return target;
}

void GuiHospital::eventMouseUp(platform::events::MouseEvent& event) {
    const Point p = VelmoraMain::convertPoint({event.stageX, event.stageY});
    const Point c = getRoomIndexAtPoint(p);
    mouseUpOnIndex(trunc(c.x), trunc(c.y));
    event.stopImmediatePropagation();
}

// ------------------------------------------------------------- phase period --

double GuiHospital::getPhasePeriod() {
    const Value& stored = external::Storage::getData(OPTIONS).get(PHASE_DURATION);
    if (stored.isNull()) return storePhasePeriod(phasePeriod);
    const Value& period = stored.get(PERIOD);
    const double value = period.isNumber() ? period.asNumber() : NAN;
    if (std::isfinite(value) && value > 0 && value <= MAX_PHASE_PERIOD) {
        phasePeriod = value;
        return phasePeriod;
    }
    // A period of 0 would run a phase every frame, a negative or huge one
    // would race or freeze the game: fall back to the default, once.
    TRACE("stored phase period is not a number of seconds in (0, 10]; using " + numberToText(DEFAULT_PHASE_PERIOD));
    return storePhasePeriod(DEFAULT_PHASE_PERIOD);
}

void GuiHospital::setPhasePeriod(double period) {
    storePhasePeriod(period);
}

// Read on every frame of play, so the record is written only when it
// changes here, never just because it was read.
double GuiHospital::storePhasePeriod(double period) {
    phasePeriod = period;
    external::Storage::getData(OPTIONS).set(PHASE_DURATION, Value::record({{PERIOD, period}}));
    external::Storage::flushData(OPTIONS);
    return phasePeriod;
}

}  // namespace velmora::gui
