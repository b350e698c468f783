// The loader refuses only what no font changes: a text over the character
// cap, or one whose own line breaks begin more lines than its panel shows.
// A longer paragraph is the panel's to draw smaller, so ordinary prose that
// fits loads; a control character the text layout does not break at is a
// character like any other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/PanelText.hpp"

namespace {

using velmora::gl::levels::LevelFile;
using velmora::gl::levels::PanelText;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// `count` lines of `line`, joined by `separator`.
std::string lines(const std::string& line, int count, const std::string& separator = "\n") {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? separator : "") + line;
    return out;
}

std::string message(const std::string& text) {
    return "<tutorialTurn><message>" + text + "</message></tutorialTurn>";
}
std::string description(const std::string& text) {
    return "<description>" + text + "</description>";
}

// The refusal of a file with `body` on its line 2; empty when it loads.
std::string refusal(const std::string& body) {
    std::string error;
    const std::string path = "levels/tall/tutorial_tall.xml";
    const auto file = LevelFile::parse("<level>\n" + body + "\n</level>\n", path, error);
    if (file) return "";
    EXPECT_EQ(error.rfind(path + ": line 2: ", 0), 0u) << error.substr(0, 200);
    return error.substr(error.find("line 2: ") + 8);
}

TEST(PanelText, OnlyTextsWhoseLineBreaksOverfillTheirPanelAreRefused) {
    const std::string tooTall = "the text's line breaks begin ";
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, drawn as a box
    const std::string prose =
        "Monsters queue outside the hospital until a ward of their colour has a free bed for them. ";
    struct Case {
        const char* name;
        std::string body;
        std::string refusal;  // its start; empty: the file loads
    };
    const std::vector<Case> cases = {
        // Ordinary prose in one paragraph, as long as the cap allows.
        {"566 characters of prose", message(repeat(prose, 7).substr(0, 566)), ""},
        {"832 characters of prose", message(repeat(prose, 10).substr(0, 832)), ""},
        {"1000 characters of prose", message(repeat(prose, 12).substr(0, 1000)), ""},
        {"1000 emoji", message(repeat(emoji, 1000)), ""},
        {"one 1000-letter word", message(std::string(1000, 'x')), ""},
        {"1001 letters", message(std::string(1001, 'x')),
         "<message>: the text holds 1001 characters, more than the 1000"},
        {"25 lines", message(lines("A line of the panel.", 25)), ""},
        {"26 lines", message(lines("A line of the panel.", 26)),
         "<message>: the text's line breaks begin 26 lines of the message panel, more than the 25 it shows"},
        {"500 lines of x", message(lines("x", 500)), "<message>: " + tooTall + "500 lines"},
        // Every break the panel's reader and the text layout make counts.
        {"26 lines by <br>", message(lines("line", 26, "&lt;br&gt;")), "<message>: " + tooTall + "26 lines"},
        {"26 lines by </p><p>", message("&lt;p&gt;" + lines("line", 26, "&lt;/p&gt;&lt;p&gt;") + "&lt;/p&gt;"),
         "<message>: " + tooTall + "26 lines"},
        {"26 lines by &#10;", message(lines("line", 26, "&amp;#10;")), "<message>: " + tooTall + "26 lines"},
        {"26 lines by CR LF", message(lines("line", 26, "&#13;&#10;")), "<message>: " + tooTall + "26 lines"},
        {"26 lines by CR", message(lines("line", 26, "&#13;")), "<message>: " + tooTall + "26 lines"},
        {"26 lines by U+2028", message(lines("line", 26, "\xE2\x80\xA8")), "<message>: " + tooTall + "26 lines"},
        {"26 lines by U+2029", message(lines("line", 26, "\xE2\x80\xA9")), "<message>: " + tooTall + "26 lines"},
        // The text layout does not break at these: each is a box, one
        // character, and the panel draws the paragraph smaller if it must.
        {"40 lines joined by vertical tabs", message(lines("W WWWWWWWWWWWWWWWWWWW", 40, "&#11;")), ""},
        {"40 lines joined by form feeds", message(lines("W WWWWWWWWWWWWWWWWWWW", 40, "&#12;")), ""},
        {"40 lines joined by U+0085", message(lines("W WWWWWWWWWWWWWWWWWWW", 40, "\xC2\x85")), ""},
        // Bold words are tags around their letters.
        {"25 lines of bold words", message(lines("**bold** and **more bold**", 25)), ""},
        // Each byte that is no UTF-8 is a box of its own.
        {"1000 stray bytes", message(std::string(1000, '\x80')), ""},
        {"1001 stray bytes", message(std::string(1001, '\x80')),
         "<message>: the text holds 1001 characters, more than the 1000"},
        {"14 lines of description", description(lines("A line of the lobby card.", 14)), ""},
        {"15 lines of description", description(lines("A line of the lobby card.", 15)),
         "<description>: the text's line breaks begin 15 lines of the lobby card, more than the 14 it shows"},
        // The card shows its description as plain text: "<br>" is four characters.
        {"<br> in a description", description(lines("line", 30, "&lt;br&gt;")), ""},
        {"a 1000-letter description", description(std::string(1000, 'x')), ""},
        {"380 characters of description", description(repeat(prose, 5).substr(0, 380)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = refusal(c.body);
        if (c.refusal.empty()) {
            EXPECT_EQ(got, "");
        } else {
            EXPECT_EQ(got.rfind(c.refusal, 0), 0u) << got.substr(0, 200);
        }
    }
}

// One count for every text and name, as the game draws it: each UTF-8
// character one, each byte that is no UTF-8 one (a box), a surrogate written
// in three bytes three.
TEST(PanelText, EachCharacterAndEachStrayByteCountsOne) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t characters;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"ASCII", "Wards", 5},
        {"two-byte letters", repeat("\xC3\xA9", 64), 64},
        {"CJK", repeat("\xE7\x97\x85", 64), 64},
        {"emoji", repeat("\xF0\x9F\x98\x80", 3), 3},
        {"continuation bytes", std::string(1000, '\x80'), 1000},
        {"a lead byte cut short", "\xE2\x80", 2},
        {"surrogates", repeat("\xED\xA0\x80", 22), 66},
        {"an overlong slash", "\xC0\xAF", 2},
        {"control characters", "\x0B\x0C\xC2\x85", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelText::characterCount(c.text), c.characters);
    }
}

}  // namespace
