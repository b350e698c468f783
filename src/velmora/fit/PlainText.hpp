#pragma once

#include <optional>
#include <string>

#include "velmora/fit/FitRule.hpp"

namespace platform::text {
class Typesetter;
}

namespace velmora::fit {

// The game's font, in the asset folder.
inline constexpr char FONT_FILE[] = "fonts/Lato-Regular.ttf";

// A tutorial's name in its row of the tutorial list: 48-unit text at scale
// 1, from the name's left edge to the end of the row's reach for the
// pointer.
struct TutorialName {
    static constexpr double TEXT_SIZE = 48;
    static constexpr double TEXT_SCALE = 1;
    static constexpr double ROOM = 535;
};

// One line of plain text as a text field of the game shows it, without a
// screen: set by the typesetter in a family at the size asked for, inside
// the field's gutters, shown at a scale, and cut with an ellipsis to the
// room asked for. The content check lays the map's labels out with it.
class PlainText {
public:
    PlainText(const platform::text::Typesetter& typesetter, std::string family, std::string text, double scale);

    // A Layout: the field's displayed box.
    Extent operator()(double size, const std::optional<Extent>& cutTo) const;
    // The text as the field shows it: with its ellipsis where it is cut.
    std::string shown(double size, const std::optional<Extent>& cutTo) const;

private:
    const platform::text::Typesetter* typesetter;
    std::string family;
    std::string text;
    double scale;
};

}  // namespace velmora::fit
