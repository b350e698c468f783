#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Validate.hpp"

namespace sim {

// The length of the well-formed UTF-8 character of two to four bytes that
// starts `text`; 0 when none does (a stray byte, a cut sequence, an overlong
// form, a surrogate, a value past U+10FFFF).
std::size_t utf8Sequence(std::string_view text);

// Whether the whole text is UTF-8.
bool isUtf8(std::string_view text);

// The texts a player reads that hold bytes that are no UTF-8 (the game shows
// each as U+FFFD): in a level file, the root's "name", each description and
// each message; in the level set, each entry's "name" label. One problem per
// text, with its line and element.
std::vector<ContentProblem> invalidUtf8InLevelFile(const std::string& file, const std::string& text);
std::vector<ContentProblem> invalidUtf8InLevelSet(const std::string& file, const std::string& text);

}  // namespace sim
