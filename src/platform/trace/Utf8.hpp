#pragma once

#include <cstddef>
#include <string_view>

namespace platform::trace {

// The length of the well-formed UTF-8 character of two to four bytes that
// starts `text`, with its code point in `code`; 0 when none does (a stray
// byte, a cut sequence, an overlong form, a surrogate, a value past
// U+10FFFF). Plain ASCII is left to the caller. The one decoder of outside
// text: trace quotes, the tools' JSON and the level texts' bounds all read
// bytes alike.
std::size_t utf8Sequence(std::string_view text, char32_t& code);

}  // namespace platform::trace
