/*
 * A Booster is a Room that changes its hospital while it is placed. The effect is applied after
 * Room::placed and taken off before Room::removed, so it is removed from the same area it was
 * applied to. Area types change the wards on the cells the shape lists; the others adjust the
 * hospital's end condition or patient queue by effect. Each apply step has a remove step that
 * reverses it, and every step does nothing while parent is null.
 */
#include "velmora/gl/rooms/Booster.hpp"

#include <algorithm>

#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl::rooms {

Booster::Booster(BoostType type, std::optional<BoostShape> shape)
    : Room(false), type(type), shape(boostHasArea(type) ? shape : std::nullopt), effect(boostEffectSize(type)) {}

std::shared_ptr<Room> Booster::clone() const {
    auto copy = std::make_shared<Booster>(type, shape);
    // The copy is rebuilt from type and shape, which gives the same effect; only the placement is
    // copied over.
    copyPlacementTo(*copy);
    return copy;
}

void Booster::removed() {
    // Must run while the booster is still placed: removeEffect needs parent and the position to
    // find the area it boosted.
    removeEffect();
    Room::removed();
}

void Booster::placed(Hospital& hospital, int x, int y) {
    Room::placed(hospital, x, y);
    applyEffect();
}

std::string Booster::toString() const {
    const std::string shapeName = shape ? enumString(*shape) : "null";
    return "B:" + enumString(type) + " " + shapeName + " " + std::to_string(effect);
}

void Booster::removeEffect() {
    if (parent == nullptr) return;
    switch (type) {
        case BoostType::CAPACITY:
        case BoostType::CURERATE:
        case BoostType::SUPERCURE:
            removeBoostFromArea(getBoostArea());
            break;
        case BoostType::DEATHCAP:
            // Hospital-wide types need no shape: DEATHCAP raises the patient deaths the end
            // condition allows by 1, and removeEffect lowers it by the same amount.
            parent->getEndCondition().decreaseNumPatsToKill(effect);
            break;
        case BoostType::WAITING:
            parent->getPatientQueue().decreaseQueueLeeway(effect);
            break;
        case BoostType::STABILISEQUEUE:
            parent->getPatientQueue().decreaseNumParamedics(effect);
            break;
    }
}

void Booster::applyEffect() {
    if (parent == nullptr) return;
    switch (type) {
        case BoostType::CAPACITY:
        case BoostType::CURERATE:
        case BoostType::SUPERCURE:
            applyBoostToArea(getBoostArea());
            break;
        case BoostType::DEATHCAP:
            parent->getEndCondition().increaseNumPatsToKill(effect);
            break;
        case BoostType::WAITING:
            parent->getPatientQueue().increaseQueueLeeway(effect);
            break;
        case BoostType::STABILISEQUEUE:
            parent->getPatientQueue().increaseNumParamedics(effect);
            break;
    }
}

namespace {

struct Offset {
    int dx;
    int dy;
};

// The fixed cells of the shapes that do not run over the grid, in list order.
constexpr Offset kSquare[] = {{1, 1}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};
constexpr Offset kAdjacent[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Offset kDiagonals[] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

}  // namespace

// Offsets are not clipped to the grid, so a SQUARE at (0,0) lists (-1,-1) among its eight cells.
// Row and column leave out the booster's own cell: ROW at x 2, y 1 with size 4 gives (0,1), (1,1)
// and (3,1), and ROWANDCOL gives 3 + 3 = 6 cells with no duplicates.
std::vector<Point> Booster::getBoostAreaFrom(int x, int y, int size) const {
    std::vector<Point> area;
    // A hospital-wide type has no shape and so covers no cells.
    if (!shape) return area;
    const auto cell = [&area](int cx, int cy) { area.push_back(Point{double(cx), double(cy)}); };
    const auto around = [&](const auto& offsets) {
        for (const Offset& o : offsets) cell(x + o.dx, y + o.dy);
    };
    const auto row = [&] {
        for (int i = 0; i < size; ++i)
            if (i != x) cell(i, y);
    };
    const auto column = [&] {
        for (int i = 0; i < size; ++i)
            if (i != y) cell(x, i);
    };
    switch (*shape) {
        case BoostShape::SQUARE:
            around(kSquare);
            break;
        case BoostShape::ROW:
            row();
            break;
        case BoostShape::COLUMN:
            column();
            break;
        case BoostShape::ROWANDCOL:
            row();
            column();
            break;
        case BoostShape::ADJACENT:
            around(kAdjacent);
            break;
        case BoostShape::DIAGONALS:
            around(kDiagonals);
            break;
    }
    return area;
}

std::vector<Point> Booster::getBoostArea() const {
    if (parent == nullptr) return {};
    // The hospital's single size bounds both the row and the column, so the grid is treated as
    // square.
    return getBoostAreaFrom(xPosition, yPosition, parent->getSize());
}

bool Booster::isInBoostArea(const Point& point) const {
    const auto area = getBoostArea();
    // Cells are whole numbers held as doubles, so exact comparison matches them.
    return std::find(area.begin(), area.end(), point) != area.end();
}

void Booster::applyBoostToArea(const std::vector<Point>& points) {
    if (points.empty() || parent == nullptr) return;
    for (const auto& ward : parent->getWards(points)) applyEffectOnSquare(*ward);
}

void Booster::removeBoostFromArea(const std::vector<Point>& points) {
    if (points.empty() || parent == nullptr) return;
    for (const auto& ward : parent->getWards(points)) removeEffectOnSquare(*ward);
}

void Booster::applyEffectOnSquare(Ward& ward) {
    if (!shape) return;
    switch (type) {
        case BoostType::CAPACITY:
            ward.increaseCapacity(effect);
            break;
        case BoostType::CURERATE:
            ward.increaseCureRate(effect);
            break;
        case BoostType::SUPERCURE:
            // SUPERCURE trades capacity for cure: each ward gains 6 cure rate and loses 1
            // capacity; removeEffectOnSquare reverses both.
            ward.increaseCureRate(effect);
            ward.decreaseCapacity(1);
            break;
        default:
            break;
    }
}

void Booster::removeEffectOnSquare(Ward& ward) {
    if (!shape) return;
    switch (type) {
        case BoostType::CAPACITY:
            ward.decreaseCapacity(effect);
            break;
        case BoostType::CURERATE:
            ward.decreaseCureRate(effect);
            break;
        case BoostType::SUPERCURE:
            ward.decreaseCureRate(effect);
            ward.increaseCapacity(1);
            break;
        default:
            break;
    }
}

std::shared_ptr<Booster> Booster::createRandom(Random& random) {
    const auto type = random.getRandomEnum<BoostType>();
    std::optional<BoostShape> shape;
    // A shape is drawn only for area types, so a hospital-wide booster takes one draw from random
    // and an area booster two.
    if (boostHasArea(type)) shape = random.getRandomEnum<BoostShape>();
    return std::make_shared<Booster>(type, shape);
}

}  // namespace velmora::gl::rooms
