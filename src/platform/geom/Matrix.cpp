/*
 * Implements the affine-matrix operations. scale, rotate and concat each build a matrix and append
 * it, so it takes effect after what the matrix already does. translate shifts only tx and ty,
 * which has the same appended effect. Inversion refuses a zero or non-finite determinant, and
 * transformRect bounds all four mapped corners.
 */
#include "platform/geom/Matrix.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::geom {

Matrix& Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
    return *this;
}

Matrix& Matrix::scale(double sx, double sy) {
    return concat(Matrix{sx, 0, 0, sy, 0, 0});
}

Matrix& Matrix::rotate(double degrees) {
    // Exact values for the quarter turns keep right-angle layouts free of
    // rounding noise (a rotated 140 box stays exactly 140 wide).
    if (!std::isfinite(degrees)) return *this;
    double cs = 1;
    double sn = 0;
    double turns = degrees / 90.0;
    // Whole multiples of 90 take their exact values from the tables.
    if (turns == std::floor(turns)) {
        static const double cosTable[] = {1, 0, -1, 0};
        static const double sinTable[] = {0, 1, 0, -1};
        // The double fmod maps negative turns into 0..3. For example, -90 degrees gives turns -1,
        // then fmod -1, plus 4 gives 3, so q is 3 with cos 0 and sin -1.
        int q = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
        cs = cosTable[q];
        sn = sinTable[q];
    } else {
        double rad = degrees * std::numbers::pi / 180.0;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    return concat(Matrix{cs, sn, -sn, cs, 0, 0});
}

Matrix& Matrix::concat(const Matrix& m) {
    Matrix r;
    r.a = a * m.a + b * m.c;
    r.b = a * m.b + b * m.d;
    r.c = c * m.a + d * m.c;
    r.d = c * m.b + d * m.d;
    // This matrix's translation passes through the appended linear part before the appended
    // translation is added.
    r.tx = tx * m.a + ty * m.c + m.tx;
    r.ty = tx * m.b + ty * m.d + m.ty;
    *this = r;
    return *this;
}

bool Matrix::invert() {
    double det = a * d - b * c;
    // On failure nothing has been written, so the matrix stays as it was.
    if (det == 0 || !std::isfinite(det)) return false;
    Matrix r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The inverse translation is the original one mapped by the inverted linear part, then
    // negated.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    *this = r;
    return true;
}

Matrix Matrix::inverted() const {
    Matrix r = *this;
    // When the matrix is singular, the copy is returned unchanged.
    r.invert();
    return r;
}

Point Matrix::transformPoint(const Point& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Point Matrix::deltaTransformPoint(const Point& p) const {
    return {a * p.x + c * p.y, b * p.x + d * p.y};
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint({r.left(), r.top()}), transformPoint({r.right(), r.top()}),
                  transformPoint({r.left(), r.bottom()}), transformPoint({r.right(), r.bottom()})};
    // All four bounds start at the first corner, so the loop only widens them.
    double l = p[0].x, t = p[0].y, rt = p[0].x, bt = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rt = std::max(rt, q.x);
        bt = std::max(bt, q.y);
    }
    return {l, t, rt - l, bt - t};
}

}  // namespace platform::geom
