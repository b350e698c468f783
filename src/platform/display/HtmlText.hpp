#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::display {

// The small HTML subset of the game's texts (<b>, <u>, <i>, <br>, <p>,
// <font color>, entities), read one way for both what a field draws and what
// its text() says, so the two can never disagree.

struct HtmlTag {
    bool closing = false;
    std::string name;  // lower case
    std::map<std::string, std::string> attributes;
};

// Reads "<...>" at `pos` (on the '<'). A '<' opens a tag only when a letter
// (or '/' and a letter) follows and a '>' outside quotes closes it; nullopt
// otherwise, and the '<' is then plain text.
std::optional<HtmlTag> readHtmlTag(std::string_view s, std::size_t pos, std::size_t& end);

// The entity starting at `pos` (just after '&'): amp, lt, gt, quot, apos,
// &#N; and &#xH;. nullopt when it is none of them; the '&' is then text.
std::optional<std::string> decodeHtmlEntity(std::string_view s, std::size_t pos, std::size_t& consumed);

// UTF-8 of a code point; NUL, surrogates and values past Unicode become U+FFFD.
void appendUtf8(std::string& out, std::uint32_t codePoint);

// Line breaking of the subset: <br> breaks a line; <p> starts a new line when
// text stands before it (never twice); </p> breaks before any text that
// follows, so a closing paragraph leaves no empty last line.
class HtmlLines {
public:
    virtual ~HtmlLines() = default;
    void text(std::string_view chars);
    void newline();
    void paragraphStart();
    void paragraphEnd() { pendingBreak_ = any_; }

protected:
    // Receives the characters in order; a line break arrives as "\n".
    virtual void put(std::string_view chars) = 0;

private:
    void flushBreak();

    bool pendingBreak_ = false;
    bool lastWasNewline_ = false;
    bool any_ = false;
};

// Walks the subset: `onText(chars)` for each run of characters (entities
// decoded), `onTag(tag)` for each tag.
template <typename OnText, typename OnTag>
void walkHtml(std::string_view html, OnText&& onText, OnTag&& onTag) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    auto flushRun = [&](std::size_t upTo) {
        if (upTo > runStart) onText(html.substr(runStart, upTo - runStart));
    };
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            std::size_t end = 0;
            std::optional<HtmlTag> tag = readHtmlTag(html, i, end);
            if (!tag) {
                ++i;
                continue;
            }
            flushRun(i);
            onTag(*tag);
            i = end;
            runStart = i;
        } else if (c == '&') {
            std::size_t consumed = 0;
            std::optional<std::string> decoded = decodeHtmlEntity(html, i + 1, consumed);
            if (!decoded) {
                ++i;
                continue;
            }
            flushRun(i);
            onText(std::string_view(*decoded));
            i += 1 + consumed;
            runStart = i;
        } else {
            ++i;
        }
    }
    flushRun(html.size());
}

// The visible text of an HTML text: tags dropped, lines broken as drawn,
// entities decoded, "\r\n" and "\r" as "\n".
std::string htmlToPlain(std::string_view html);

}  // namespace platform::display
