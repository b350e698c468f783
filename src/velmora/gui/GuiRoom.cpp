/*
 * Builds and refreshes the view of one room. The constructor picks the room's kind by dynamic
 * casts and builds its art, its icon rows or its gauges. draw, updateGui and updateBoosterEffects
 * later redraw those parts. Patient views walk into a ward through tweens and become its children
 * only on arrival, with patientsToAdd counting those still walking. Views that leave are handed to
 * this view's parent at the same screen place. placeAtX, placeAtY and targetHospitalSize are
 * shared by the area preview and the empty-cell bonus.
 */
#include "velmora/gui/GuiRoom.hpp"

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

#include "velmora/Enum.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/Bar.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/LobbyOverlay.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using gl::rooms::Booster;
using gl::rooms::BoostShape;
using gl::rooms::BoostType;
using gl::rooms::Lobby;
using gl::rooms::Ward;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::tween::Tween;
using Svg = std::shared_ptr<const platform::svg::SvgDocument>;

namespace {

// Icon rows of a ward: beds under the patient slots, the cure rate below.
constexpr double WARD_BEDS_X = -44;
constexpr double EMPTY_BEDS_X = -43.5;
constexpr double BEDS_Y = 3.9;
constexpr double CURE_ROW_X = -48;
constexpr double CURE_ROW_Y = 37;
// The cure row sits one icon in from the art's left edge and 33 above its
// bottom edge.
constexpr double CURE_ROW_INSET_X = 22;
constexpr double CURE_ROW_INSET_BOTTOM = 33;
constexpr double EMPTY_ICON_ALPHA = 0.5;
// Gap added between groups of cure icons (an icon overlaps the one before
// it by half inside a group).
constexpr double GROUP_GAP = 13;
// Gauges of the lobby, left and right of its centre.
constexpr double GAUGE_X = 35;
constexpr double GAUGE_Y = 5;

}  // namespace

// The casts are tried in order: ward, booster, lobby, any other non-null room as an obstruction,
// and null as an empty cell.
GuiRoom::GuiRoom(std::shared_ptr<gl::Room> roomIn, GuiHospital* gparent, std::optional<int> gfxNumIn)
    : room(std::move(roomIn)), gparent(gparent), gfxNum(gfxNumIn) {
    if (auto ward = std::dynamic_pointer_cast<Ward>(room)) {
        afterCuringConnection = ward->afterCuring.connect([this] { updateCuredPatients(); });
        roomgfx = makeArt(Resources::getWardGraphic(ward->getDiseaseType()));
        capgfx = std::make_shared<Sprite>();
        capgfx->setX(WARD_BEDS_X);
        capgfx->setY(BEDS_Y);
        curegfx = std::make_shared<Sprite>();
        // The art is centred, so its left edge is at -70 and its bottom at 70; the row lands at x
        // -48 and y 37, the same place as an empty cell's row.
        curegfx->setX(roomgfx->x() + CURE_ROW_INSET_X);
        curegfx->setY(roomgfx->y() + roomgfx->height() - CURE_ROW_INSET_BOTTOM);
        addChild(roomgfx);
        addChild(capgfx);
        addChild(curegfx);
    } else if (auto booster = std::dynamic_pointer_cast<Booster>(room)) {
        // The ward boosters carry a picture of their area on top of their
        // art; the two combined shapes are drawn from their parts.
        Svg area1;
        Svg area2;
        const BoostType type = booster->getType();
        const auto shape = booster->getShape();
        // Only boosters that change wards get an area picture; other types, and boosters with no
        // shape, show their art alone.
        if (shape && (type == BoostType::CAPACITY || type == BoostType::CURERATE || type == BoostType::SUPERCURE)) {
            // The two combined shapes draw their two parts: a square as adjacent plus diagonals,
            // row-and-column as row plus column.
            if (*shape == BoostShape::SQUARE) {
                area1 = Resources::getAreaGraphic(BoostShape::ADJACENT);
                area2 = Resources::getAreaGraphic(BoostShape::DIAGONALS);
            } else if (*shape == BoostShape::ROWANDCOL) {
                area1 = Resources::getAreaGraphic(BoostShape::ROW);
                area2 = Resources::getAreaGraphic(BoostShape::COLUMN);
            } else {
                area1 = Resources::getAreaGraphic(*shape);
            }
        }
        roomgfx = makeArt(Resources::getBoosterGraphic(type), area1, area2);
        addChild(roomgfx);
    } else if (std::dynamic_pointer_cast<Lobby>(room)) {
        roomgfx = makeArt(Resources::getLobbyGraphic());
        addChild(roomgfx);
        auto cures = std::make_shared<Bar>(gparent, true);
        cures->setX(-GAUGE_X);
        cures->setY(GAUGE_Y);
        auto deaths = std::make_shared<Bar>(gparent, false);
        deaths->setX(GAUGE_X);
        deaths->setY(GAUGE_Y);
        auto overlay = LobbyOverlay::create(gparent);
        for (const auto& part : std::vector<std::shared_ptr<Sprite>>{cures, deaths, overlay}) addChild(part);
        // The gauges and overlay are kept so that updateGui refreshes them each time.
        updatables = {cures, deaths, overlay};
    } else if (room) {
        // The random float is scaled by OBSTRUCTIONS and floored, and the result is stored, so
        // getGfxNum reports the variant this view chose.
        if (!gfxNum) {
            const double f = gparent->getRandom().getFloat();
            gfxNum = static_cast<int>(std::floor(f * Resources::OBSTRUCTIONS));
        }
        roomgfx = makeArt(Resources::getObstructionGraphic(*gfxNum));
        addChild(roomgfx);
    } else {
        // An empty cell has no art, only the two rows, half transparent, at the fixed places where
        // a ward's rows would sit.
        capgfx = std::make_shared<Sprite>();
        capgfx->setX(EMPTY_BEDS_X);
        capgfx->setY(BEDS_Y);
        capgfx->setAlpha(EMPTY_ICON_ALPHA);
        curegfx = std::make_shared<Sprite>();
        curegfx->setX(CURE_ROW_X);
        curegfx->setY(CURE_ROW_Y);
        curegfx->setAlpha(EMPTY_ICON_ALPHA);
        addChild(capgfx);
        addChild(curegfx);
    }
    // -1 means no preview grid and no known cell until a caller sets them; draw then skips the
    // preview.
    targetHospitalSize = -1;
    placeAtX = -1;
    placeAtY = -1;
    // For a ward, this first draw fills the bed and cure rows.
    draw();
}

GuiRoom::~GuiRoom() = default;

std::shared_ptr<Sprite> GuiRoom::makeArt(const Svg& art, const Svg& area1, const Svg& area2) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().drawSvg(art);
    // Area pictures are composed into the art before it is scaled, so they
    // scale with it.
    if (area1) sprite->graphics().drawSvg(area1);
    if (area2) sprite->graphics().drawSvg(area2);
    // Width and height are both forced to ART_SIZE, so the art is stretched to a square whatever
    // its proportions.
    sprite->setWidth(ART_SIZE);
    sprite->setHeight(ART_SIZE);
    // Centred only after scaling: the sprite ends up at x -70, y -70.
    sprite->setX(-sprite->width() / 2);
    sprite->setY(-sprite->height() / 2);
    sprite->setCacheAsBitmap(true);
    return sprite;
}

void GuiRoom::draw(bool showArea) {
    // Cleared first so that repeated draws never stack rectangles.
    graphics().clear();
    // An unpainted square gives every room view the same bounds, whatever
    // its art, for highlights and cards.
    if (room) graphics().drawRect(-ART_SIZE / 2, -ART_SIZE / 2, ART_SIZE, ART_SIZE);
    // A booster shows its preview only when showArea is set; resetPlace draws with false to wipe
    // it.
    if (std::dynamic_pointer_cast<Booster>(room)) {
        if (showArea) drawAreaPreview();
    } else if (std::dynamic_pointer_cast<Ward>(room)) {
        drawWardIcons();
    }
}

void GuiRoom::drawAreaPreview() {
    // draw calls this only after its dynamic cast found a Booster.
    const auto& booster = static_cast<const Booster&>(*room);
    graphics().beginFill(AREA_COLOUR, AREA_ALPHA);
    // With no grid size set, the fill is begun and ended with nothing drawn.
    if (targetHospitalSize > 0) {
        for (const auto& cell : booster.getBoostAreaFrom(placeAtX, placeAtY, targetHospitalSize)) {
            const int cx = static_cast<int>(cell.x);
            const int cy = static_cast<int>(cell.y);
            // Cells off the grid are dropped, so a booster near an edge previews only the cells
            // inside it.
            if (cx < 0 || cy < 0 || cx >= targetHospitalSize || cy >= targetHospitalSize) continue;
            // Rectangles are placed relative to this view's own cell: at (1,1), cell (2,1) starts
            // at 175 - 87.5 = 87.5 and spans one cell to its right.
            graphics().drawRect((cx - placeAtX) * ROOM_SIZE - ROOM_SIZE / 2,
                                (cy - placeAtY) * ROOM_SIZE - ROOM_SIZE / 2, ROOM_SIZE, ROOM_SIZE);
        }
    }
    graphics().endFill();
}

void GuiRoom::drawWardIcons() {
    const auto& ward = static_cast<const Ward&>(*room);
    // The effective values include what the boosters add or take away.
    setBedIcons(*capgfx, ward.getEffectiveCapacity(), Resources::getCapacityIcon());
    setCureIcons(*curegfx, ward.getEffectiveCureRate(), 2);
}

void GuiRoom::setBedIcons(Sprite& row, int count, const Svg& art) {
    // Newest icons lie beneath the older ones, so the newest is child 0.
    while (row.numChildren() > std::max(count, 0)) row.removeChildAt(0);
    while (row.numChildren() < count) {
        const int n = row.numChildren();
        auto icon = std::make_shared<Sprite>();
        icon->graphics().drawSvg(art);
        icon->setWidth(BED_ICON_SIZE);
        icon->setHeight(BED_ICON_SIZE);
        // Icon n is centred at 44 n (0, 44, 88); with the row at x -44 that gives -44, 0 and 44,
        // the same as slotX(0..2).
        icon->setX(BED_STEP * n - BED_ICON_SIZE / 2);
        icon->setY(-BED_ICON_SIZE / 2);
        icon->setCacheAsBitmap(true);
        row.addChildAt(icon, 0);
    }
}

// Icons overlap by half inside a group: groups of two, three and the rest
// for a ward, of three, three and the rest for an empty cell's bonus.
void GuiRoom::setCureIcons(Sprite& row, int count, int firstGroup) {
    // With firstGroup 2 the breaks are 1 and 4: icons 0–1 get no gap, 2–4 one gap, 5 and on two.
    // With 3 the breaks are 2 and 5.
    const int firstBreak = firstGroup - 1;
    const int secondBreak = firstGroup + 2;
    while (row.numChildren() > std::max(count, 0)) row.removeChildAt(0);
    while (row.numChildren() < count) {
        const int n = row.numChildren();
        const double offset = n > secondBreak ? 2 * GROUP_GAP : (n > firstBreak ? GROUP_GAP : 0);
        auto icon = std::make_shared<Sprite>();
        icon->graphics().drawSvg(Resources::getCureRateIcon());
        icon->setWidth(ICON_SIZE);
        icon->setHeight(ICON_SIZE);
        // Worked case, firstGroup 2 and n = 3: offset 13, then 13 + 33 - 11 = 35.
        icon->setX(offset + ICON_SIZE / 2 * n - ICON_SIZE / 2);
        icon->setY(-ICON_SIZE / 2);
        icon->setCacheAsBitmap(true);
        row.addChildAt(icon, 0);
    }
    // The first icon's left edge is at -11, so ICON_SIZE / 2 - width / 2 puts the middle of the
    // row's bounds at x 0 of the view. This replaces any x set earlier, on every call.
    row.setX(ICON_SIZE / 2 - row.width() / 2);
}

void GuiRoom::updateBoosterEffects(const gl::Hospital& hospital) {
    // Zeroed first, so a cell holding a room reports no bonus and returns before touching any row.
    backgroundCureRate = 0;
    backgroundCapacity = 0;
    if (room) return;
    const int size = hospital.getSize();
    const gl::Point here{static_cast<double>(placeAtX), static_cast<double>(placeAtY)};
    // The whole grid is scanned, and each booster is asked whether its area covers this cell.
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            auto booster = std::dynamic_pointer_cast<Booster>(hospital.getRoom(x, y));
            if (!booster || !booster->isInBoostArea(here)) continue;
            switch (booster->getType()) {
                case BoostType::CURERATE:
                    // The running cure bonus is capped at MAX_BACKGROUND_CURE_RATE, 9.
                    backgroundCureRate = std::min(backgroundCureRate + booster->getEffect(), MAX_BACKGROUND_CURE_RATE);
                    break;
                case BoostType::SUPERCURE:
                    // Each diagnostics booster takes one bed, so the capacity bonus can go below
                    // zero.
                    backgroundCapacity -= 1;
                    backgroundCureRate = std::min(backgroundCureRate + booster->getEffect(), MAX_BACKGROUND_CURE_RATE);
                    break;
                case BoostType::CAPACITY:
                    backgroundCapacity += booster->getEffect();
                    break;
                default:
                    break;
            }
        }
    }
    // The row is emptied because its art depends on the sign: with -1 it is rebuilt as one
    // negative-capacity icon, and setBedIcons alone would keep icons of the old art.
    capgfx->removeChildren();
    if (backgroundCapacity < 0)
        setBedIcons(*capgfx, -backgroundCapacity, Resources::getNegativeCapacityIcon());
    else
        setBedIcons(*capgfx, backgroundCapacity, Resources::getCapacityIcon());
    setCureIcons(*curegfx, backgroundCureRate, 3);
}

// The gauges and overlay are refreshed first. An empty cell only redraws, so its bonus must
// already have been computed by updateBoosterEffects. A ward lifts its cured patients out,
// re-slots the rest, then redraws its icons.
void GuiRoom::updateGui() {
    for (const auto& part : updatables) part->updateGui();
    if (!room) {
        draw();
    } else if (std::dynamic_pointer_cast<Ward>(room)) {
        updateCuredPatients();
        setPatientPositions();
        draw();
    }
}

void GuiRoom::resetPlace() {
    targetHospitalSize = -1;
    // Back to the model's own cell, or -1 for an empty cell.
    placeAtX = room ? room->getX() : -1;
    placeAtY = room ? room->getY() : -1;
    // A ward taken from the hand drops the booster values a preview may have given it.
    if (auto ward = std::dynamic_pointer_cast<Ward>(room)) ward->setDefaultValues();
    setAlpha(1);
    draw(false);
}

std::string GuiRoom::getFlavourText() const {
    if (auto ward = std::dynamic_pointer_cast<Ward>(room)) {
        return "This ward treats " + gl::colourName(ward->getDiseaseType()) +
               " monsters. It can currently hold a maximum of " + std::to_string(ward->getEffectiveCapacity()) +
               " monsters and will cure them for " + std::to_string(ward->getEffectiveCureRate()) +
               " points of health each turn.";
    }
    if (auto booster = std::dynamic_pointer_cast<Booster>(room)) {
        switch (booster->getType()) {
            case BoostType::CAPACITY:
                return "Capacity boosters increase the number of beds of each ward in its area by 1. Wards have a "
                       "maximum of 3 beds and cannot be boosted past this point.";
            case BoostType::CURERATE:
                return "Cure rate boosters increase the cure rate of each ward in its area by 3 points. Wards have a "
                       "maximum cure rate of 8, at which point they will cure any monster in one turn.";
            case BoostType::SUPERCURE:
                return "Diagnostics boosters boost the cure rate of each ward in its area up to the maximum of 8, but "
                       "they also decrease the number of beds in the affected wards by 1. However, wards can never "
                       "have less than one bed, even if a diagnostics booster would normally decrease it to that "
                       "point.";
            case BoostType::DEATHCAP:
                // A chapel allows exactly one more death.
                return "Chapels increase the number of deaths you are allowed in each level by one. The effects of "
                       "chapels are cumulative and will stack.";
            case BoostType::WAITING:
                return "Waiting rooms allow monsters to pass each other in the queue. For each waiting room, the "
                       "first two monsters in the queue who would normally stop others will allow monsters behind "
                       "them to move past. The effects of waiting rooms are cumulative and will stack.";
            case BoostType::STABILISEQUEUE:
                return "Paramedics save the lives of monsters about to die. Each paramedic room stabilises the health "
                       "of the first four monsters in the queue who are in critical condition and stops them from "
                       "dying. Paramedics don't affect monsters not in a critical condition. The effects of "
                       "paramedic boosters are cumulative and will stack.";
        }
    }
    // Reached by every room that is neither a ward nor a booster of a listed type.
    return "These obstructions block you from building on this spot. There is no way to remove them, but you can "
           "build hallways around them";
}

// ----------------------------------------------------------------- patients --

namespace {

// Patient slots sit over the bed icons, one cure icon above their row.
constexpr double SLOT_Y = BEDS_Y - GuiRoom::ICON_SIZE;

// Slots 0, 1 and 2 lie at x -44, 0 and 44.
double slotX(int i) {
    return -GuiRoom::BED_STEP + GuiRoom::BED_STEP * i;
}

}  // namespace

RoomPatientIterator GuiRoom::guiPatientIterator() const {
    return RoomPatientIterator(this);
}

// If the view is not present, i ends at the count of views present, and the views still walking
// are added after it. Example: one present and one walking gives slotX(2) = 44.
Point GuiRoom::getPatientPosition(const GuiPatient& view) const {
    int i = 0;
    for (auto it = guiPatientIterator(); it.hasNext(); ++i) {
        if (it.next().get() == &view) return {slotX(i), SLOT_Y};
    }
    return {slotX(i + patientsToAdd), SLOT_Y};
}

void GuiRoom::addPatient(const std::shared_ptr<GuiPatient>& view) {
    if (!view) return;
    // The slot is taken before the increment so that the view does not count its own walk.
    const Point slot = getPatientPosition(*view);
    ++patientsToAdd;
    // The idle animation is stopped so it does not fight the walking tween.
    view->stopIdleAnimation();
    const double period = GuiHospital::getPhasePeriod();
    // The target is in the parent's coordinates (this room's position plus the slot) because the
    // view still stands on the board layer.
    Tween::to(view, period, {{"x", x() + slot.x}, {"y", y() + slot.y}}, gparent->tweenOptions());
    // The room takes the view over only when it has arrived.
    std::weak_ptr<GuiRoom> weakRoom = std::static_pointer_cast<GuiRoom>(shared_from_this());
    std::weak_ptr<GuiPatient> weakView = view;
    // Weak pointers let the room or the view be dropped mid-walk. If the room is gone, nothing
    // happens; if only the view is gone, the count still goes down.
    Tween::timer(
        period,
        [weakRoom, weakView, slot] {
            auto room = weakRoom.lock();
            if (!room) return;
            --room->patientsToAdd;
            auto v = weakView.lock();
            if (!v) return;
            // The view is snapped to its slot in room coordinates, with its rotation cleared,
            // right before it becomes the room's child.
            Tween::apply(v, {{"x", slot.x}, {"y", slot.y}, {"rotation", 0}});
            room->addChild(v);
            v->idleAnimation();
        },
        gparent->tweenOptions());
}

void GuiRoom::setPatientPositions() {
    // Only a room standing on the board animates; in a hand or on a card, views snap to their
    // slots at once.
    const bool onBoard = parent() != nullptr && parent() == gparent;
    const double period = onBoard ? GuiHospital::getPhasePeriod() : 0;
    int i = 0;
    for (auto it = guiPatientIterator(); it.hasNext(); ++i) {
        auto view = it.next();
        if (!onBoard) {
            view->setX(slotX(i));
            view->setY(SLOT_Y);
            continue;
        }
        view->stopIdleAnimation();
        Tween::to(view, period, {{"x", slotX(i)}, {"y", SLOT_Y}}, gparent->tweenOptions());
        std::weak_ptr<GuiPatient> weakView = view;
        Tween::timer(
            period,
            [weakView] {
                // The idle animation restarts after the same period as the move, once the view has
                // arrived.
                if (auto v = weakView.lock()) v->idleAnimation();
            },
            gparent->tweenOptions());
    }
}

std::shared_ptr<GuiPatient> GuiRoom::popPatient(const std::shared_ptr<gl::Patient>& patient) {
    std::shared_ptr<GuiPatient> found;
    for (auto it = guiPatientIterator(); it.hasNext();) {
        auto view = it.next();
        // Views are matched by their model patient, and the first match wins.
        if (view->getObject() == patient) {
            found = view;
            break;
        }
    }
    if (found) {
        removeChild(found.get());
        // This view's position is added so the patient stays in the same place once it is a child
        // of this view's parent.
        found->setX(found->x() + x());
        found->setY(found->y() + y());
        // With no parent, the view is only detached.
        if (parent()) parent()->addChild(found);
    }
    // The remaining views are re-slotted even when no view matched.
    setPatientPositions();
    return found;
}

// Only the first matching view is removed; it is not handed to any other parent.
void GuiRoom::removePatient(const std::shared_ptr<gl::Patient>& patient) {
    for (auto it = guiPatientIterator(); it.hasNext();) {
        auto view = it.next();
        if (view->getObject() != patient) continue;
        removeChild(view.get());
        setPatientPositions();
        return;
    }
}

void GuiRoom::updateCuredPatients() {
    std::list<std::shared_ptr<GuiPatient>> cured;
    std::vector<std::shared_ptr<GuiPatient>> views;
    // A snapshot is taken first because removing children would change what the iterator walks.
    for (auto it = guiPatientIterator(); it.hasNext();) views.push_back(it.next());
    for (const auto& view : views) {
        // Every view is redrawn, cured or not; push_front lifts the cured ones in reverse slot
        // order.
        if (view->getObject()->isCured()) cured.push_front(view);
        view->draw();
    }
    for (const auto& view : cured) {
        removeChild(view.get());
        view->setX(view->x() + x());
        view->setY(view->y() + y());
        // The views left behind are not re-slotted here; updateGui calls setPatientPositions next.
        if (parent()) parent()->addChild(view);
    }
}

Rectangle GuiRoom::getRect(const DisplayObject* space) const {
    // Measured with the patient views taken off for the moment; they go
    // back before anyone can see, so the view is as it was.
    auto& self = const_cast<GuiRoom&>(*this);
    std::vector<std::shared_ptr<GuiPatient>> views;
    for (auto it = guiPatientIterator(); it.hasNext();) views.push_back(it.next());
    for (const auto& view : views) self.removeChild(view.get());
    const Rectangle bounds = DisplayObject::getRect(space);
    // Back in their own order: slot order is display order.
    for (const auto& view : views) self.addChild(view);
    return bounds;
}

}  // namespace velmora::gui
