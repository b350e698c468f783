#include "velmora/gl/levels/TutorialMessage.hpp"

#include <array>
#include <string_view>

namespace velmora::gl::levels {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

}  // namespace

std::string TutorialMessage::rewriteText(const std::string& text) {
    std::string out = text;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> plain{{
        {"__click__", "click"},
        {"__clicking__", "clicking"},
        {"__Click__", "Click"},
        {"__Clicking__", "Clicking"},
    }};
    for (const auto& [from, to] : plain) replaceAll(out, from, to);
    // The first "**", then the shortest run without '*' up to the next "**":
    // a run that meets a single '*' first cannot close, and the search moves
    // on by one character, as a leftmost regular-expression match would.
    std::size_t from = 0;
    for (;;) {
        const auto open = out.find("**", from);
        if (open == std::string::npos) break;
        const auto close = out.find('*', open + 2);
        if (close == std::string::npos) break;
        if (close + 1 < out.size() && out[close + 1] == '*') {
            const std::string inner = out.substr(open + 2, close - open - 2);
            out.replace(open, close + 2 - open, "<u><b>" + inner + "</b></u>");
            // Each rewrite is a new search over the whole text.
            from = 0;
        } else {
            from = open + 1;
        }
    }
    return out;
}

}  // namespace velmora::gl::levels
