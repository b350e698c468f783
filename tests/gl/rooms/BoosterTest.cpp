/*
 * Tests Booster, whose type fixes an effect size and whether it has an area, and whose shape lists
 * the grid cells it reaches. The area types CAPACITY, CURERATE and SUPERCURE keep their shape and
 * shift a Ward's stored cure rate or capacity through applyEffectOnSquare; removeEffectOnSquare
 * undoes the shift. The other three types drop the shape and leave wards untouched. The tests also
 * pin the enum name order, the text form, clone, and how many random draws createRandom takes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "../RandomSteps.hpp"
#include "velmora/gl/Point.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

using velmora::enumFromName;
using velmora::enumName;
using velmora::gl::DiseaseType;
using velmora::gl::Point;
using velmora::gl::Random;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;

namespace {

// Builds Point lists from integer pairs so expected areas read as compact tables; order is kept
// because areas are compared element by element.
std::vector<Point> cells(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Point> out;
    for (const auto& [x, y] : list) out.push_back(Point{double(x), double(y)});
    return out;
}

}  // namespace

// Index order of both enums is fixed, because random creation picks by index. enumFromName accepts
// only the exact upper-case names.
TEST(BoostEnums, NamesInIndexOrder) {
    const char* types[] = {"CAPACITY", "CURERATE", "SUPERCURE", "DEATHCAP", "WAITING", "STABILISEQUEUE"};
    const char* shapes[] = {"SQUARE", "ROW", "COLUMN", "ROWANDCOL", "ADJACENT", "DIAGONALS"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(enumName(velmora::enumFromIndex<BoostType>(i)), types[i]);
        EXPECT_EQ(enumName(velmora::enumFromIndex<BoostShape>(i)), shapes[i]);
    }
    EXPECT_THROW(enumFromName<BoostType>("Capacity"), std::invalid_argument);
    EXPECT_THROW(enumFromName<BoostShape>("ROW_AND_COL"), std::invalid_argument);
}

// Built with ROW, a booster keeps the shape only for the area types; for the others getShape is
// empty and getBoostAreaFrom yields no cells.
TEST(Booster, TypeGivesEffectAndDropsShapeWithoutArea) {
    struct Case {
        BoostType type;
        int effect;
        bool keepsShape;
    };
    const Case cases[] = {{BoostType::CAPACITY, 1, true},  {BoostType::CURERATE, 3, true},
                          {BoostType::SUPERCURE, 6, true}, {BoostType::DEATHCAP, 1, false},
                          {BoostType::WAITING, 2, false},  {BoostType::STABILISEQUEUE, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(enumName(c.type));
        Booster booster(c.type, BoostShape::ROW);
        EXPECT_EQ(booster.getType(), c.type);
        EXPECT_EQ(booster.getEffect(), c.effect);
        EXPECT_EQ(booster.getShape().has_value(), c.keepsShape);
        EXPECT_FALSE(booster.permanent);
        if (!c.keepsShape) {
            EXPECT_TRUE(booster.getBoostAreaFrom(2, 2, 5).empty());
        }
    }
}

// The third argument, 5, bounds ROW, COLUMN and ROWANDCOL to 0..4, and those shapes skip the
// booster's own cell, so ROW at 0,4 gives x 1..4. SQUARE, ADJACENT and DIAGONALS list neighbours
// even past the edge, as the negative cells at 0,0 and 4,0 and the 5,2 cell show.
TEST(Booster, AreasInListOrder) {
    struct Case {
        BoostShape shape;
        int x, y;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {BoostShape::SQUARE, 2, 2, cells({{3, 3}, {3, 2}, {3, 1}, {2, 3}, {2, 1}, {1, 3}, {1, 2}, {1, 1}})},
        {BoostShape::SQUARE, 0, 0, cells({{1, 1}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}})},
        {BoostShape::ROW, 2, 1, cells({{0, 1}, {1, 1}, {3, 1}, {4, 1}})},
        {BoostShape::ROW, 0, 4, cells({{1, 4}, {2, 4}, {3, 4}, {4, 4}})},
        {BoostShape::COLUMN, 3, 0, cells({{3, 1}, {3, 2}, {3, 3}, {3, 4}})},
        {BoostShape::ROWANDCOL, 2, 2, cells({{0, 2}, {1, 2}, {3, 2}, {4, 2}, {2, 0}, {2, 1}, {2, 3}, {2, 4}})},
        {BoostShape::ADJACENT, 4, 2, cells({{5, 2}, {3, 2}, {4, 3}, {4, 1}})},
        {BoostShape::DIAGONALS, 2, 2, cells({{3, 3}, {3, 1}, {1, 1}, {1, 3}})},
        {BoostShape::DIAGONALS, 4, 0, cells({{5, 1}, {5, -1}, {3, -1}, {3, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enumName(c.shape) << " at " << c.x << "," << c.y);
        Booster booster(BoostType::CAPACITY, c.shape);
        EXPECT_EQ(booster.getBoostAreaFrom(c.x, c.y, 5), c.expected);
    }
}

// With no shape there is no area, and applyEffectOnSquare leaves GREEN's cure rate at its default
// 2 even though CURERATE's effect is 3.
TEST(Booster, AreaWithoutShapeIsEmpty) {
    Booster booster(BoostType::CURERATE, std::nullopt);
    EXPECT_TRUE(booster.getBoostAreaFrom(2, 2, 5).empty());
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    booster.applyEffectOnSquare(*ward);
    EXPECT_EQ(ward->getCureRate(), 2);
}

// Unlike getBoostAreaFrom, getBoostArea uses the booster's own position, and a new booster yields
// no cells and contains no point.
TEST(Booster, OffTheGridBoosterHasNoArea) {
    Booster booster(BoostType::CAPACITY, BoostShape::SQUARE);
    EXPECT_TRUE(booster.getBoostArea().empty());
    EXPECT_FALSE(booster.isInBoostArea(Point{0, 0}));
}

// Removing an effect restores the stored numbers. CAPACITY takes BLUE from 2 beds to 3, and
// CURERATE adds 3, taking GREEN from 2 to 5 and RED from 5 to 8. SUPERCURE adds 6 to the cure rate
// and takes one bed away, so RED stores 11 and 0 yet reads 8 and 1 once clamped. On GREEN it
// stores capacity 0, which reads as 1.
TEST(Booster, EffectOnAWardAndItsWithdrawal) {
    struct Case {
        BoostType type;
        DiseaseType colour;
        int cureRate, capacity, effectiveCureRate, effectiveCapacity;
    };
    const Case cases[] = {
        {BoostType::CAPACITY, DiseaseType::BLUE, 2, 3, 2, 3},  {BoostType::CURERATE, DiseaseType::GREEN, 5, 1, 5, 1},
        {BoostType::CURERATE, DiseaseType::RED, 8, 1, 8, 1},   {BoostType::SUPERCURE, DiseaseType::RED, 11, 0, 8, 1},
        {BoostType::SUPERCURE, DiseaseType::BLUE, 8, 1, 8, 1}, {BoostType::SUPERCURE, DiseaseType::GREEN, 8, 0, 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enumName(c.type) << " on " << enumName(c.colour));
        Booster booster(c.type, BoostShape::ADJACENT);
        Ward ward(c.colour);
        const int cureRate = ward.getCureRate();
        const int capacity = ward.getCapacity();
        booster.applyEffectOnSquare(ward);
        EXPECT_EQ(ward.getCureRate(), c.cureRate);
        EXPECT_EQ(ward.getCapacity(), c.capacity);
        EXPECT_EQ(ward.getEffectiveCureRate(), c.effectiveCureRate);
        EXPECT_EQ(ward.getEffectiveCapacity(), c.effectiveCapacity);
        booster.removeEffectOnSquare(ward);
        EXPECT_EQ(ward.getCureRate(), cureRate);
        EXPECT_EQ(ward.getCapacity(), capacity);
    }
}

// Effects stack: YELLOW's 2 plus 3 plus 3 is 8, and withdrawing one booster takes off only its own
// 3, leaving 5.
TEST(Booster, TwoCureRateBoostersThenOneWithdrawn) {
    Booster a(BoostType::CURERATE, BoostShape::ROW);
    Booster b(BoostType::CURERATE, BoostShape::COLUMN);
    Ward ward(DiseaseType::YELLOW);
    a.applyEffectOnSquare(ward);
    b.applyEffectOnSquare(ward);
    EXPECT_EQ(ward.getCureRate(), 8);
    EXPECT_EQ(ward.getEffectiveCureRate(), 8);
    a.removeEffectOnSquare(ward);
    EXPECT_EQ(ward.getCureRate(), 5);
}

// The global types leave a BLUE ward exactly as it starts: cure rate 2, capacity 2.
TEST(Booster, GlobalTypesLeaveWardsAlone) {
    for (const auto type : {BoostType::DEATHCAP, BoostType::WAITING, BoostType::STABILISEQUEUE}) {
        Booster booster(type, BoostShape::SQUARE);
        Ward ward(DiseaseType::BLUE);
        booster.applyEffectOnSquare(ward);
        EXPECT_EQ(ward.toString(), "W:BLUE CR:2 CA:2");
    }
}

// The text is B:, then the type, then the shape (or null when the type drops it), then the effect.
TEST(Booster, TextForm) {
    EXPECT_EQ(Booster(BoostType::CURERATE, BoostShape::ROW).toString(), "B:CURERATE ROW 3");
    EXPECT_EQ(Booster(BoostType::WAITING, BoostShape::ROW).toString(), "B:WAITING null 2");
    EXPECT_EQ(Booster(BoostType::SUPERCURE, BoostShape::ROWANDCOL).toString(), "B:SUPERCURE ROWANDCOL 6");
}

// clone gives a distinct object with the same type and shape, carrying no position (x of -1).
TEST(Booster, CloneIsANewBoosterOfTheSameKind) {
    auto booster = std::make_shared<Booster>(BoostType::SUPERCURE, BoostShape::DIAGONALS);
    auto copy = std::dynamic_pointer_cast<Booster>(booster->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, booster);
    EXPECT_EQ(copy->getType(), BoostType::SUPERCURE);
    EXPECT_EQ(copy->getShape(), BoostShape::DIAGONALS);
    EXPECT_EQ(copy->getX(), -1);
}

// createRandom draws one float for the type and a second one for the shape only when the type has
// an area. For example, 0.55 gives DEATHCAP and one draw. The replay shows the shape comes from
// the second draw.
TEST(Booster, CreateRandomDrawsShapeOnlyForAreaTypes) {
    struct Case {
        double f;
        BoostType type;
        int steps;
    };
    // floor(f * 6) picks the type.
    const Case cases[] = {{0.01, BoostType::CAPACITY, 2}, {0.2, BoostType::CURERATE, 2},
                          {0.4, BoostType::SUPERCURE, 2}, {0.55, BoostType::DEATHCAP, 1},
                          {0.7, BoostType::WAITING, 1},   {0.9, BoostType::STABILISEQUEUE, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(enumName(c.type));
        // Fixing the first float makes the type known, and the copy taken before lets the draws be
        // counted and replayed.
        Random random = quillory_test::randomYieldingFloat(c.f);
        const Random before = random;
        auto booster = Booster::createRandom(random);
        EXPECT_EQ(booster->getType(), c.type);
        EXPECT_EQ(quillory_test::stepsBetween(before, random), c.steps);
        EXPECT_EQ(booster->getShape().has_value(), c.steps == 2);
        if (c.steps == 2) {
            Random replay = before;
            replay.getFloat();
            EXPECT_EQ(booster->getShape(), replay.getRandomEnum<BoostShape>());
        }
    }
}
