#pragma once

namespace velmora::gl {

// A pair of cell coordinates (column in x, row in y). The rules engine keeps
// its own tiny point so that it never depends on the display platform.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

}  // namespace velmora::gl
