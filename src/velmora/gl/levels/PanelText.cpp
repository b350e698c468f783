#include "velmora/gl/levels/PanelText.hpp"

#include "platform/display/HtmlText.hpp"
#include "platform/trace/Trace.hpp"

namespace velmora::gl::levels {

namespace {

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
    // A byte that starts no well-formed UTF-8 character is one character of
    // its own, as the text layout shows it and as a quote counts it.
    return platform::trace::Trace::characterCount(text);
}

bool PanelText::hasLineBreak(std::string_view text) {
    return lineBreaks(text) > 0;
}

std::size_t PanelText::lineCount(std::string_view text, const Panel& panel) {
    // A message's lines are those of its text as the panel draws it, tags
    // read and entities decoded by the panel's own reader.
    return 1 + lineBreaks(panel.html ? platform::display::htmlToPlain(text) : std::string(text));
}

}  // namespace velmora::gl::levels
