// Texts that would lay out taller than their panel are refused where they
// stand, like texts over the character limit, whatever the characters.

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

TEST(PanelText, TextsTallerThanTheirPanelAreRefusedLikeLongOnes) {
    const std::string tooTall = "the text may take ";
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, drawn as a box
    struct Case {
        const char* name;
        std::string body;
        std::string refusal;  // its start; empty: the file loads
    };
    const std::vector<Case> cases = {
        {"500 lines of x", message(lines("x", 500)),
         "<message>: the text may take 500 lines of the message panel, more than the 25 it shows"},
        {"1000 emoji", message(repeat(emoji, 1000)), "<message>: " + tooTall},
        {"one 1000-letter word", message(std::string(1000, 'x')), "<message>: " + tooTall},
        {"1001 letters", message(std::string(1001, 'x')),
         "<message>: the text holds 1001 characters, more than the 1000"},
        {"a shipped message",
         message("Drag the **green ward** onto the space above the lobby: monsters move in "
                 "from the queue when a ward of their colour has a free bed and a hallway."),
         ""},
        {"25 lines", message(lines("A line of the panel.", 25)), ""},
        {"26 lines", message(lines("A line of the panel.", 26)),
         "<message>: the text may take 26 lines of the message panel, more than the 25 it shows"},
        // Tags and entities the panel reads as breaks count as lines.
        {"26 lines by <br>", message(lines("line", 26, "&lt;br&gt;")), "<message>: the text may take 26 lines"},
        {"26 lines by </p><p>", message("&lt;p&gt;" + lines("line", 26, "&lt;/p&gt;&lt;p&gt;") + "&lt;/p&gt;"),
         "<message>: the text may take 26 lines"},
        {"26 lines by &#10;", message(lines("line", 26, "&amp;#10;")), "<message>: the text may take 26 lines"},
        {"26 lines by U+2028", message(lines("line", 26, "\xE2\x80\xA8")), "<message>: the text may take 26 lines"},
        {"26 lines by CR LF", message(lines("line", 26, "&#13;&#10;")), "<message>: the text may take 26 lines"},
        // Bold words are tags around their letters, which take no room.
        {"25 lines of bold words", message(lines("**bold** and **more bold**", 25)), ""},
        // Each byte that is no UTF-8 is a box of its own.
        {"100 stray bytes", message(std::string(100, '\x80')), ""},
        {"250 stray bytes", message(std::string(250, '\x80')), "<message>: " + tooTall},
        {"14 lines of description", description(lines("A line of the lobby card.", 14)), ""},
        {"15 lines of description", description(lines("A line of the lobby card.", 15)),
         "<description>: the text may take 15 lines of the lobby card, more than the 14 it shows"},
        // The card shows its description as plain text: "<br>" is four characters.
        {"<br> in a description", description(lines("line", 30, "&lt;br&gt;")), ""},
        {"a 1000-letter description", description(std::string(1000, 'x')), "<description>: " + tooTall},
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

// The bound is the number of lines in the message: one for a text no wider
// than a line, and for a longer paragraph twice the lines its width fills
// less one (a short word before a long one can leave a line nearly empty).
TEST(PanelText, AParagraphCountsTwiceTheLinesItsWidthFillsLessOne) {
    const auto& panel = PanelText::MESSAGE;
    const double room = panel.wrapWidth - PanelText::WIDEST;
    EXPECT_EQ(PanelText::lineBound("", panel), 1);
    EXPECT_EQ(PanelText::lineBound("\n", panel), 2);
    // 'i' is 5 pixels: 69 of them fill no more than a line.
    EXPECT_EQ(PanelText::lineBound(std::string(69, 'i'), panel), 1);
    EXPECT_EQ(PanelText::lineBound(std::string(70, 'i'), panel), 3);
    const int perRoom = static_cast<int>(room / 5);
    EXPECT_EQ(PanelText::lineBound(std::string(3 * perRoom, 'i'), panel), 5);
    EXPECT_EQ(PanelText::lineBound(std::string(3 * perRoom + 1, 'i'), panel), 7);
    // Any other character counts as the widest.
    EXPECT_EQ(PanelText::lineBound(repeat("\xC3\xA9", 9), panel), 1);
    EXPECT_EQ(PanelText::lineBound(repeat("\xC3\xA9", 10), panel), 3);
    EXPECT_EQ(PanelText::lineBound(std::string(10, '\t'), panel), 3);
}

}  // namespace
