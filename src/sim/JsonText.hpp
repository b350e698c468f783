#pragma once

#include <string>

namespace sim {

// Pieces of the compact JSON the tool prints, appended in place so a line is
// built in one string.

// A JSON string literal: quotes, backslashes and control characters escaped,
// everything else (UTF-8 included) as is.
void appendJsonString(std::string& json, const std::string& text);

// The shortest text that reads back as exactly this double ("1", "0.2",
// "4.510342..."): whole values carry no fraction.
void appendJsonNumber(std::string& json, double value);

}  // namespace sim
