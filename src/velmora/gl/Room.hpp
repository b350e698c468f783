#pragma once

#include <memory>
#include <string>

#include "velmora/gl/BoardRef.hpp"

namespace velmora::gl {

class Hospital;
class Random;

// Anything that stands on a grid cell. A plain permanent room is an
// obstruction. The hospital is a back reference only: it owns its rooms.
class Room : public std::enable_shared_from_this<Room> {
public:
    explicit Room(bool permanent = false) : permanent(permanent) {}
    virtual ~Room() = default;

    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    virtual std::shared_ptr<Room> clone() const;
    virtual int getX() const { return xPosition; }
    virtual int getY() const { return yPosition; }
    virtual Hospital* getParent() const { return parent; }
    // The hospital calls this after the room has left its cell.
    virtual void removed();
    // The hospital calls this after storing the room in cell (x, y).
    virtual void placed(Hospital& hospital, int x, int y);
    // The HEAL phase's work for this room; nothing for a plain room.
    virtual void update() {}
    virtual std::string toString() const;

    // One draw: a ward below 0.5, else a booster (each then draws its own).
    static std::shared_ptr<Room> createRandom(Random& random);

    // Never replaced: the hospital refuses to build over it.
    bool permanent;

protected:
    // Shared by clones: same cell and hospital, never stored in the grid.
    void copyPlacementTo(Room& copy) const;

    int xPosition = -1;
    int yPosition = -1;
    // Null while off the grid, and once the board is gone.
    BoardRef parent;
};

}  // namespace velmora::gl
