/*
 * Tests the geometry value types: Point and Rectangle arithmetic that leaves its operands
 * unchanged, Matrix composition order, inversion and rectangle bounds, and ColorTransform tint and
 * concatenation. They also check that a non-finite rotation leaves a matrix unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

using platform::geom::ColorTransform;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

// add and subtract leave a as it was, and the distance follows the 3-4-5 triangle.
TEST(Geometry, PointArithmeticReturnsNewValues) {
    Point a{3, 4};
    Point b{1, 1};
    EXPECT_EQ(a.add(b), (Point{4, 5}));
    EXPECT_EQ(a.subtract(b), (Point{2, 3}));
    EXPECT_DOUBLE_EQ(Point::distance({0, 0}, a), 5);
    EXPECT_EQ(a, (Point{3, 4}));
}

// The two squares overlap from 5 to 10, and their union spans 0 to 15. A default rectangle adds
// nothing to a union. The right edge is excluded from contains.
TEST(Geometry, RectangleUnionIntersectionContains) {
    Rectangle a{0, 0, 10, 10};
    Rectangle b{5, 5, 10, 10};
    EXPECT_EQ(a.intersection(b), (Rectangle{5, 5, 5, 5}));
    EXPECT_EQ(a.unionWith(b), (Rectangle{0, 0, 15, 15}));
    EXPECT_TRUE(a.intersection(Rectangle{20, 20, 1, 1}).isEmpty());
    EXPECT_EQ(Rectangle{}.unionWith(b), b);
    EXPECT_TRUE(a.contains(0, 0));
    EXPECT_FALSE(a.contains(10, 5));
}

// (1, 0) is scaled to (2, 0), rotated 90 degrees to (0, 2), then translated to (10, 2). The
// inverse maps it back.
TEST(Geometry, MatrixAppliesScaleThenRotateThenTranslate) {
    Matrix m;
    m.scale(2, 1);
    m.rotate(90);
    m.translate(10, 0);
    Point p = m.transformPoint({1, 0});
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    Matrix inv = m.inverted();
    Point back = inv.transformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 0, 1e-12);
}

// A zero x scale makes the matrix singular. invert returns false and leaves the matrix untouched.
TEST(Geometry, SingularMatrixDoesNotInvert) {
    Matrix m;
    m.scale(0, 1);
    Matrix copy = m;
    EXPECT_FALSE(m.invert());
    EXPECT_EQ(m, copy);
}

// Rotating the 10 square by 45 degrees spreads its corners over 10 sqrt 2. Corner (0, 10) moves to
// x -10 / sqrt 2.
TEST(Geometry, MatrixTransformsRectangleBounds) {
    Matrix m;
    m.rotate(45);
    Rectangle r = m.transformRect({0, 0, 10, 10});
    EXPECT_NEAR(r.width, 10 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.x, -10 / std::sqrt(2.0), 1e-9);
}

// A tint of 0.1 toward white gives multipliers 1 - 0.1 = 0.9 and offsets 255 * 0.1 = 25.5. A tint
// amount of 0 is the identity.
TEST(Geometry, TintAndConcatenation) {
    ColorTransform t = ColorTransform::tint(0xFFFFFF, 0.1);
    EXPECT_DOUBLE_EQ(t.redMultiplier, 0.9);
    EXPECT_DOUBLE_EQ(t.blueOffset, 25.5);
    EXPECT_TRUE(ColorTransform::tint(0x123456, 0).isIdentity());
    ColorTransform half;
    half.redMultiplier = 0.5;
    ColorTransform plus;
    plus.redOffset = 10;
    ColorTransform both = half;
    both.concat(plus);
    EXPECT_EQ(both.apply(0xFF800000), 0xFF4A0000u);  // 128 * 0.5 + 10 = 74
}

TEST(Geometry, NonFiniteRotationLeavesTheMatrixAlone) {
    Matrix m;
    m.rotate(std::numeric_limits<double>::infinity());
    m.rotate(std::nan(""));
    EXPECT_TRUE(m.isIdentity());
}
