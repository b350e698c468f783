#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::gl::levels {

// What the loader judges of a level's texts and names without a font. The
// game draws a text or a name whose layout is larger than its room smaller
// until it fits (the message panel above "Skip Tutorial", the lobby card,
// a label on the map, a row of the tutorial list), so nothing here guesses
// a width: every tool that reads level files refuses exactly what the game
// refuses, and only what no font changes.
//
// A text's line breaks are those the text layout makes: a newline, a
// carriage return (with a newline after it, one break), U+2028 and U+2029; in a
// message also <br>, <p> after text on its line and </p> before more text.
// Any other control character (a vertical tab, a form feed, U+0085) is drawn
// as a box, one character like any other.
class PanelText {
public:
    struct Panel {
        // For messages: "the message panel".
        const char* name;
        // Lines of the font's own size that the panel shows, with all
        // around them on screen.
        int maxLines;
        // The text is the panel's HTML subset (a message), not plain text.
        bool html;
    };

    // 25 lines keep the hint above the "Skip Tutorial" button in the
    // bottom-left corner.
    static constexpr Panel MESSAGE{"the message panel", 25, true};
    // 14 lines keep the card, with its five lines of figures and the
    // buttons at the end of the level, inside the screen.
    static constexpr Panel DESCRIPTION{"the lobby card", 14, false};

    // The characters a text or name shows: each UTF-8 character one, and
    // each byte that is no UTF-8 one (drawn as a box, U+FFFD).
    static std::size_t characterCount(std::string_view text);

    // Whether plain text holds a line break.
    static bool hasLineBreak(std::string_view text);

    // The lines that the text's own line breaks begin in the panel: one
    // more than its breaks.
    static std::size_t lineCount(std::string_view text, const Panel& panel);
};

}  // namespace velmora::gl::levels
