#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl::levels {

// The value forms of a level file's texts.

// Leading blanks, a sign, then decimal digits up to the first other
// character, or hexadecimal after "0x"/"0X". Nothing when no digit is read.
// Values beyond 64 bits stop at the largest one (range checks refuse them).
std::optional<std::int64_t> readInteger(std::string_view text);

// A decimal number with sign, fraction and exponent after leading blanks;
// not-a-number when the text does not begin with one. The locale never
// changes the decimal point.
double readNumber(std::string_view text);

// Whether the text, between blanks, is wholly what the readers above read:
// "12", "-3" and "0x1F" are plain integers, "1.5e3" a plain number, while
// "1e9", "12abc" and "" are not (the readers take what they begin with).
bool isPlainInteger(std::string_view text);
bool isPlainNumber(std::string_view text);

// Without surrounding blanks (space, tab, line breaks).
std::string_view trimmed(std::string_view text);
std::string upperCased(std::string_view text);

// A value name of an enum, matched after trimming and upper-casing: "red",
// " Red\n" and "RED" are the same colour. Nothing for an unknown name.
template <typename E>
std::optional<E> readName(std::string_view text) {
    const std::string name = upperCased(trimmed(text));
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return enumFromIndex<E>(i);
    }
    return std::nullopt;
}

}  // namespace velmora::gl::levels
