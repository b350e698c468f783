#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One line of a replay script: a player action in text form.
//   build I X Y     the hand's I-th room (0 = first dealt) onto cell (X, Y)
//   hallway h|v X Y the horizontal or vertical edge [X][Y]
//   cure K          the K-th waiting patient (0 = front)
//   draw            a new hand
//   pass            nothing this turn
struct ReplayCommand {
    enum class Kind { BUILD, HALLWAY, CURE, DRAW, PASS };

    Kind kind = Kind::PASS;
    bool horizontal = false;
    long long index = 0;  // hand position (build) or queue position (cure)
    long long x = 0;
    long long y = 0;
    std::string text;  // the line as written, trimmed

    // A longer line is refused rather than read on without end.
    static constexpr std::size_t MAX_LINE_BYTES = 4096;

    // Nothing for a blank or comment line; `error` says what is wrong with a
    // line that is neither a command nor skippable.
    static std::optional<ReplayCommand> parse(const std::string& line, std::string& error);
    // A whole script; false with `error` naming the line on the first bad one.
    // Lines end at "\n", "\r\n" or a lone "\r".
    static bool parseScript(const std::string& text, std::vector<ReplayCommand>& commands, std::string& error);
};

}  // namespace sim
