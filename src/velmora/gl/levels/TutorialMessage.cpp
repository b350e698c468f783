#include "velmora/gl/levels/TutorialMessage.hpp"

#include <array>
#include <string_view>

namespace velmora::gl::levels {

namespace {

// Every occurrence, left to right, in one pass.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
        out.append(text, copied, at - copied);
        out += to;
        copied = at + from.size();
    }
    out.append(text, copied, std::string::npos);
    return out;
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
    for (const auto& [from, to] : plain) out = replaceAll(out, from, to);
    // The first "**", then the run without '*' up to the next "**": a run
    // that meets a single '*' first cannot close, and the search moves on by
    // one character, as a leftmost regular-expression match would. A
    // rewritten pair holds no '*', so no later match can reach back over it:
    // one pass from left to right gives what rewriting the first match again
    // and again would, in time linear in the text.
    std::string bold;
    bold.reserve(out.size());
    std::size_t copied = 0;
    std::size_t from = 0;
    for (;;) {
        const auto open = out.find("**", from);
        if (open == std::string::npos) break;
        const auto close = out.find('*', open + 2);
        if (close == std::string::npos) break;
        if (close + 1 < out.size() && out[close + 1] == '*') {
            bold.append(out, copied, open - copied);
            bold += "<u><b>";
            bold.append(out, open + 2, close - open - 2);
            bold += "</b></u>";
            copied = from = close + 2;
        } else {
            from = open + 1;
        }
    }
    bold.append(out, copied, std::string::npos);
    return bold;
}

}  // namespace velmora::gl::levels
