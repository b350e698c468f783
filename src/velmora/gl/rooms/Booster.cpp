#include "velmora/gl/rooms/Booster.hpp"

#include <algorithm>

#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl::rooms {

Booster::Booster(BoostType type, std::optional<BoostShape> shape)
    : Room(false), type(type), shape(boostHasArea(type) ? shape : std::nullopt), effect(boostEffectSize(type)) {}

std::shared_ptr<Room> Booster::clone() const {
    auto copy = std::make_shared<Booster>(type, shape);
    copyPlacementTo(*copy);
    return copy;
}

void Booster::removed() {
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

void Booster::removeEffect() {}

void Booster::applyEffect() {}

std::vector<Point> Booster::getBoostAreaFrom(int x, int y, int size) const {
    std::vector<Point> area;
    if (!shape) return area;
    const auto cell = [&area](int cx, int cy) { area.push_back(Point{double(cx), double(cy)}); };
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
            cell(x + 1, y + 1), cell(x + 1, y), cell(x + 1, y - 1), cell(x, y + 1);
            cell(x, y - 1), cell(x - 1, y + 1), cell(x - 1, y), cell(x - 1, y - 1);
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
            cell(x + 1, y), cell(x - 1, y), cell(x, y + 1), cell(x, y - 1);
            break;
        case BoostShape::DIAGONALS:
            cell(x + 1, y + 1), cell(x + 1, y - 1), cell(x - 1, y - 1), cell(x - 1, y + 1);
            break;
    }
    return area;
}

std::vector<Point> Booster::getBoostArea() const { return {}; }

bool Booster::isInBoostArea(const Point& point) const {
    const auto area = getBoostArea();
    return std::find(area.begin(), area.end(), point) != area.end();
}

void Booster::applyBoostToArea(const std::vector<Point>&) {}

void Booster::removeBoostFromArea(const std::vector<Point>&) {}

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
    if (boostHasArea(type)) shape = random.getRandomEnum<BoostShape>();
    return std::make_shared<Booster>(type, shape);
}

}  // namespace velmora::gl::rooms
