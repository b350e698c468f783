#pragma once

#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform::geom {

// A 2-D affine transform:
//   x' = a*x + c*y + tx
//   y' = b*x + d*y + ty
// Operations append to the transform: after m.scale(...), m.rotate(...) a
// point is first scaled, then rotated.
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Matrix identity() { return {}; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    Matrix& translate(double dx, double dy);
    Matrix& scale(double sx, double sy);
    // Degrees, clockwise on screen (y grows downwards).
    Matrix& rotate(double degrees);
    // Appends `other`: the result first applies this transform, then `other`.
    Matrix& concat(const Matrix& other);
    // Returns false and leaves the matrix untouched when it is singular.
    bool invert();
    Matrix inverted() const;

    Point transformPoint(const Point& p) const;
    // Linear part only (no translation).
    Point deltaTransformPoint(const Point& p) const;
    // The axis-aligned bounds of the transformed rectangle's four corners.
    Rectangle transformRect(const Rectangle& r) const;

    bool operator==(const Matrix&) const = default;
};

}  // namespace platform::geom
