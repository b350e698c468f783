#pragma once

#include <memory>
#include <vector>

#include "velmora/gl/BoardRef.hpp"
#include "velmora/gl/Callback.hpp"
#include "velmora/gl/Random.hpp"

namespace velmora::gl {

class Hospital;
class Room;
class TableauGenerator;

// The player's hand of rooms, with its own random stream.
class Tableau {
public:
    static constexpr int DEFAULT_SIZE = 6;

    // Takes one value of the hospital's generator as the seed of its own.
    explicit Tableau(Hospital* hospital);

    Tableau(const Tableau&) = delete;
    Tableau& operator=(const Tableau&) = delete;

    void setGenerator(std::shared_ptr<TableauGenerator> value);
    void init(int size);
    // The DRAW action; false when refused (nothing at all changes then),
    // also once the board is gone.
    bool fillTableauRandom();
    void addRandomRoom();
    void removeRoom(const std::shared_ptr<Room>& room);
    int getMaxSize() const { return maxSize; }

    // The rooms in deal order.
    const std::vector<std::shared_ptr<Room>>& getHand() const { return hand; }
    std::shared_ptr<TableauGenerator> getGenerator() const { return generator; }
    // The hand's own stream, whose state the replay tool prints.
    const Random& getRandom() const { return random; }

    // Rooms just dealt, in deal order (possibly none).
    Callback<std::vector<std::shared_ptr<Room>>> roomsAdded;
    // The DRAW action has emptied the hand.
    Callback<> emptyTableau;

private:
    void deal(const std::vector<std::shared_ptr<Room>>& rooms);

    // The hand outlives a board that is thrown away first: null then, and
    // the DRAW action is refused.
    BoardRef parent;
    Random random;
    std::vector<std::shared_ptr<Room>> hand;
    int maxSize = 0;
    std::shared_ptr<TableauGenerator> generator;
};

}  // namespace velmora::gl
