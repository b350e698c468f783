#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmora/gl/Point.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/rooms/BoostShape.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gl::rooms {

class Ward;

// A room that improves the hospital while it stands on the grid: the wards
// of its area, or the end condition, or the queue.
class Booster : public Room {
public:
    // The shape is dropped for the types without an area.
    Booster(BoostType type, std::optional<BoostShape> shape);

    std::shared_ptr<Room> clone() const override;
    void removed() override;
    void placed(Hospital& hospital, int x, int y) override;
    std::string toString() const override;

    virtual BoostType getType() const { return type; }
    virtual std::optional<BoostShape> getShape() const { return shape; }
    virtual int getEffect() const { return effect; }
    virtual void removeEffect();
    virtual void applyEffect();
    // The cells a booster of this shape at (x, y) covers on a size x size
    // grid, in the shape's fixed order; empty without a shape.
    virtual std::vector<Point> getBoostAreaFrom(int x, int y, int size) const;
    // Only for a booster on the grid.
    virtual std::vector<Point> getBoostArea() const;
    virtual bool isInBoostArea(const Point& point) const;
    virtual void applyBoostToArea(const std::vector<Point>& points);
    virtual void removeBoostFromArea(const std::vector<Point>& points);
    virtual void applyEffectOnSquare(Ward& ward);
    virtual void removeEffectOnSquare(Ward& ward);

    // One draw for the type, and a second for the shape of an area type.
    static std::shared_ptr<Booster> createRandom(Random& random);

private:
    BoostType type;
    std::optional<BoostShape> shape;
    int effect;
};

}  // namespace velmora::gl::rooms
