#pragma once

#include <string>

namespace velmora::gl {
class Hospital;
}

namespace sim {

// Pieces of the compact JSON the tool prints, appended in place so a line is
// built in one string.

// A JSON string literal: quotes, backslashes and control characters escaped,
// UTF-8 as is, and each byte that is no UTF-8 as U+FFFD (as the game shows
// it), so a line parses as JSON whatever a level file or a seed holds.
void appendJsonString(std::string& json, const std::string& text);

// The shortest text that reads back as exactly this double ("1", "0.2",
// "4.510342..."): whole values carry no fraction.
void appendJsonNumber(std::string& json, double value);

// An array of strings, text(item) for each item.
template <typename Items, typename Text>
void appendJsonArray(std::string& json, const Items& items, Text text) {
    json += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) json += ',';
        first = false;
        appendJsonString(json, text(item));
    }
    json += ']';
}

// The board as the tools print it: ,"grid":[...],"h":"...","v":"..." with the
// cells row by row (a room's text form, "." for none) and the edges as '1'
// for a hallway, row by row.
void appendBoardFields(std::string& json, const velmora::gl::Hospital& hospital);

}  // namespace sim
