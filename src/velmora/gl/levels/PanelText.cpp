#include "velmora/gl/levels/PanelText.hpp"

#include "platform/display/HtmlText.hpp"
#include "platform/trace/Utf8.hpp"
#include "velmora/Trace.hpp"

namespace velmora::gl::levels {

namespace {

// The length in bytes of the character at `i`: a byte that starts no
// well-formed UTF-8 character is one character of its own, as the text
// layout shows it.
std::size_t characterAt(std::string_view s, std::size_t i) {
    if (static_cast<unsigned char>(s[i]) < 0x80) return 1;
    char32_t code = 0;
    const std::size_t n = platform::trace::utf8Sequence(s.substr(i), code);
    return n == 0 ? 1 : n;
}

// The line breaks of plain text as the text layout makes them.
std::size_t lineBreaks(std::string_view text) {
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++breaks;
        } else if (c == '\r') {
            ++breaks;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
            ++breaks;
            i += 2;
        }
    }
    return breaks;
}

}  // namespace

std::size_t PanelText::characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += characterAt(text, i);
    return count;
}

bool PanelText::hasLineBreak(std::string_view text) {
    return lineBreaks(text) > 0;
}

std::size_t PanelText::lineCount(std::string_view text, const Panel& panel) {
    // A message's lines are those of its text as the panel draws it, tags
    // read and entities decoded by the panel's own reader.
    return 1 + lineBreaks(panel.html ? platform::display::htmlToPlain(text) : std::string(text));
}

std::string PanelText::quote(std::string_view text) {
    std::size_t end = 0;
    std::size_t characters = 0;
    for (; end < text.size() && characters < QUOTED_CHARACTERS; ++characters) end += characterAt(text, end);
    // Joined by appending: GCC 12 takes a sum that starts with a literal for
    // an overlapping copy.
    std::string out(1, '"');
    out.append(printable(text.substr(0, end)));
    if (end == text.size()) return out.append(1, '"');
    return out.append("...\" (").append(std::to_string(characterCount(text))).append(" characters)");
}

}  // namespace velmora::gl::levels
