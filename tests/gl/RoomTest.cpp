/*
 * Tests the base Room and Lobby, and Room::createRandom. A new room sits off the grid at (-1, -1)
 * with no parent. clone makes a distinct object that keeps the permanent flag and the dynamic
 * type. createRandom spends one draw on the kind and then the room's own draws.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RandomSteps.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gl/rooms/Ward.hpp"

using velmora::gl::Random;
using velmora::gl::Room;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::Lobby;
using velmora::gl::rooms::Ward;

TEST(Room, NewRoomIsOffTheGrid) {
    Room room;
    EXPECT_EQ(room.getX(), -1);
    EXPECT_EQ(room.getY(), -1);
    EXPECT_EQ(room.getParent(), nullptr);
    EXPECT_FALSE(room.permanent);
    EXPECT_TRUE(Room(true).permanent);
    // An unplaced plain room prints its coordinates.
    EXPECT_EQ(room.toString(), "-1 -1");
}

TEST(Room, CloneKeepsFlagAndCell) {
    auto obstruction = std::make_shared<Room>(true);
    auto copy = obstruction->clone();
    EXPECT_NE(copy, obstruction);
    EXPECT_TRUE(copy->permanent);
    EXPECT_EQ(copy->toString(), "-1 -1");
    // Cloning a plain room does not turn it into a Ward.
    EXPECT_EQ(std::dynamic_pointer_cast<Ward>(copy), nullptr);
}

TEST(Room, LobbyTextAndClone) {
    auto lobby = std::make_shared<Lobby>();
    EXPECT_FALSE(lobby->permanent);
    EXPECT_EQ(lobby->toString(), "LOBBY");
    auto copy = lobby->clone();
    EXPECT_NE(std::dynamic_pointer_cast<Lobby>(copy), nullptr);
    EXPECT_EQ(copy->getX(), -1);
}

TEST(Room, CreateRandomDrawsKindThenItsOwnValues) {
    // Below 0.5 a ward (one more step for its colour), else a booster (one
    // or two more steps).
    Random low = quillory_test::randomYieldingFloat(0.25);
    Random before = low;
    auto ward = std::dynamic_pointer_cast<Ward>(Room::createRandom(low));
    ASSERT_NE(ward, nullptr);
    EXPECT_EQ(quillory_test::stepsBetween(before, low), 2);

    Random high = quillory_test::randomYieldingFloat(0.75);
    before = high;
    auto booster = std::dynamic_pointer_cast<Booster>(Room::createRandom(high));
    ASSERT_NE(booster, nullptr);
    // A booster costs 3 steps when it keeps a shape and 2 when it has none.
    EXPECT_EQ(quillory_test::stepsBetween(before, high), booster->getShape() ? 3 : 2);
}
