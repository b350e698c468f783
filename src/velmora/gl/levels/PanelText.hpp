#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::gl::levels {

// How tall a level's text may lay out in the panel that shows it, judged
// without the font: a tutorial message in the message panel, a level's
// description on the lobby card. A text that the panel could not show whole
// would push the message panel's "Click this message to continue" (or the
// lobby card's buttons) off the screen, so the loader refuses it, and every
// tool that reads level files with it agrees with the game.
//
// The judgement is a bound that holds however the font breaks the words:
// each character counts at least as wide as the game's font draws it
// (printable ASCII by its own width, anything else as wide as the widest
// character, a tab or a box the font draws for a character it lacks); a
// paragraph no wider than a line takes one line, and a longer one of width
// E at most 2 * ceil(E / (W - widest)) - 1 lines on lines W wide, since two
// lines that follow each other hold at least a line's width, less one
// character, between them (the first line broke because the second's first
// word, or a character of a word too long for any line, did not fit). Each
// line break (a newline, a carriage return, a vertical tab, a form feed,
// U+0085, U+2028, U+2029; in a message also <br>, and <p> and </p> where
// they break the line) starts a paragraph. Bytes that are no UTF-8 are drawn as U+FFFD, each one a
// character.
class PanelText {
public:
    struct Panel {
        // For messages: "the message panel".
        const char* name;
        // The width the panel's text wraps at, in the font's pixels.
        double wrapWidth;
        // Lines of the font's height that the panel shows with all around
        // them on screen.
        int maxLines;
        // The text is the panel's HTML subset (a message), not plain text.
        bool html;
    };

    // The message panel: 525 units wide at the text scale of 1.5, four
    // pixels of the field's gutters off; 25 lines keep the hint above the
    // "Skip Tutorial" button in the bottom-left corner.
    static constexpr Panel MESSAGE{"the message panel", 525.0 / 1.5 - 4, 25, true};
    // The lobby card: the description runs 700 units wide at the scale of
    // 1.5; 14 lines keep the card, with its five lines of figures and the
    // buttons at the end of the level, inside the screen.
    static constexpr Panel DESCRIPTION{"the lobby card", 700.0 / 1.5 - 4, 14, false};

    // The font's size in pixels and the height of one of its lines.
    static constexpr double FONT_SIZE = 16;
    static constexpr double LINE_HEIGHT = 19.2;
    // No character the font draws is wider, in pixels: a tab runs to the
    // next stop at most 33 away, and a box for a character the font lacks
    // with the dotted circle that may stand before a lone mark is 34.2.
    static constexpr double WIDEST = 35;

    // The characters the text shows: each UTF-8 character one, and each
    // byte that is no UTF-8 one (shown as U+FFFD).
    static std::size_t characterCount(std::string_view text);

    // The most lines the text can take in the panel.
    static int lineBound(std::string_view text, const Panel& panel);
};

}  // namespace velmora::gl::levels
