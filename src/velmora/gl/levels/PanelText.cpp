#include "velmora/gl/levels/PanelText.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/trace/Utf8.hpp"

namespace velmora::gl::levels {

namespace {

// Printable ASCII from the space to the tilde, in whole pixels at the font's
// size: each character's own advance, with a little more for the kerning of
// a pair, rounded up.
constexpr std::array<unsigned char, 95> ASCII_WIDTHS{
    5,  5,  7,  10, 10, 14, 12, 4,  5,  5,  8,  10, 5,  7,  5,  8,   //  !"#$%&'()*+,-./
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5,  5,  10, 10, 10, 8,   // 0123456789:;<=>?
    14, 12, 11, 12, 13, 10, 10, 13, 13, 5,  8,  11, 9,  16, 13, 14,  // @ABCDEFGHIJKLMNO
    11, 14, 11, 10, 10, 13, 12, 17, 11, 11, 11, 6,  8,  6,  10, 8,   // PQRSTUVWXYZ[\]^_
    7,  9,  10, 9,  10, 9,  7,  9,  10, 5,  5,  9,  5,  14, 10, 10,  // `abcdefghijklmno
    10, 10, 7,  8,  7,  10, 9,  13, 9,  9,  8,  6,  5,  6,  10,      // pqrstuvwxyz{|}~
};

constexpr std::uint32_t REPLACEMENT = 0xFFFD;

bool isLineBreak(std::uint32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

double widthOf(std::uint32_t c) {
    if (c >= 0x20 && c <= 0x7E) return ASCII_WIDTHS[c - 0x20];
    return PanelText::WIDEST;
}

// The code point at `i` and its length in bytes; a byte that starts no
// well-formed UTF-8 character is one U+FFFD, as the text layout shows it.
std::uint32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    length = 1;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return b0;
    char32_t code = 0;
    const std::size_t n = platform::trace::utf8Sequence(s.substr(i), code);
    if (n == 0) return REPLACEMENT;
    length = n;
    return code;
}

// The tag at `i` (on its '<'): the position after it, its name in lower
// case and whether it closes; false when the '<' is plain text. The same
// rule as the reader's: a letter (or '/' and a letter) follows, and a '>'
// outside quotes closes it.
bool readTag(std::string_view s, std::size_t i, std::size_t& end, std::string& name, bool& closing) {
    std::size_t close = i + 1;
    char quote = 0;
    for (; close < s.size(); ++close) {
        const char c = s[close];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (close >= s.size()) return false;
    const std::string_view body = s.substr(i + 1, close - i - 1);
    std::size_t k = 0;
    closing = k < body.size() && body[k] == '/';
    if (closing) ++k;
    const std::size_t nameStart = k;
    while (k < body.size() && std::isalnum(static_cast<unsigned char>(body[k]))) ++k;
    if (k == nameStart || !std::isalpha(static_cast<unsigned char>(body[nameStart]))) return false;
    name = std::string(body.substr(nameStart, k - nameStart));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    end = close + 1;
    return true;
}

// The character an entity at `i` (on its '&') stands for and the position
// after it; nothing when the '&' is plain text. The panel's HTML reader knows
// amp, lt, gt, quot, apos and numeric references.
bool readEntity(std::string_view s, std::size_t i, std::size_t& end, std::uint32_t& c) {
    const std::size_t pos = i + 1;
    const std::size_t semi = s.find(';', pos);
    if (semi == std::string_view::npos || semi == pos || semi - pos > 32) return false;
    const std::string_view name = s.substr(pos, semi - pos);
    end = semi + 1;
    if (name == "amp") return c = '&', true;
    if (name == "lt") return c = '<', true;
    if (name == "gt") return c = '>', true;
    if (name == "quot") return c = '"', true;
    if (name == "apos") return c = '\'', true;
    if (name[0] != '#' || name.size() < 2) return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    for (const char d : digits) {
        int digit;
        if (d >= '0' && d <= '9') {
            digit = d - '0';
        } else if (hex && std::isxdigit(static_cast<unsigned char>(d))) {
            digit = std::tolower(static_cast<unsigned char>(d)) - 'a' + 10;
        } else {
            return false;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF) value = 0x110000;
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = REPLACEMENT;
    c = value;
    return true;
}

class LineCount {
public:
    explicit LineCount(double wrapWidth) : wrapWidth_(wrapWidth) {}

    void add(double width) { paragraph_ += width; }
    void lineBreak() {
        lines_ += linesOf(paragraph_);
        paragraph_ = 0;
    }
    int finish() {
        lineBreak();
        return lines_ > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(lines_);
    }

private:
    double linesOf(double width) const {
        if (width <= wrapWidth_) return 1;
        return 2 * std::ceil(width / (wrapWidth_ - PanelText::WIDEST)) - 1;
    }

    double wrapWidth_;
    double paragraph_ = 0;
    double lines_ = 0;
};

}  // namespace

std::size_t PanelText::characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        std::size_t length = 1;
        decodeAt(text, i, length);
        i += length;
    }
    return count;
}

int PanelText::lineBound(std::string_view text, const Panel& panel) {
    LineCount count(panel.wrapWidth);
    // The panel's HTML reader breaks lines at <br>; at <p> when text stands
    // before it on its line; after </p> before any text that follows.
    bool pendingBreak = false;
    bool lastWasNewline = false;
    bool any = false;
    const auto flushBreak = [&] {
        if (!pendingBreak) return;
        pendingBreak = false;
        count.lineBreak();
        lastWasNewline = true;
    };
    const auto character = [&](std::uint32_t c) {
        flushBreak();
        if (isLineBreak(c)) {
            count.lineBreak();
        } else {
            count.add(widthOf(c));
        }
        lastWasNewline = c == '\n';
        any = true;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t end = 0;
        if (panel.html && c == '<') {
            std::string name;
            bool closing = false;
            if (readTag(text, i, end, name, closing)) {
                if (name == "br") {
                    character('\n');
                } else if (name == "p" && closing) {
                    pendingBreak = any;
                } else if (name == "p") {
                    if (pendingBreak) {
                        flushBreak();
                    } else if (any && !lastWasNewline) {
                        character('\n');
                    }
                }
                i = end;
                continue;
            }
        } else if (panel.html && c == '&') {
            std::uint32_t decoded = 0;
            if (readEntity(text, i, end, decoded)) {
                character(decoded);
                i = end;
                continue;
            }
        }
        // The layout reads a carriage return and a line feed as one break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        std::size_t length = 1;
        character(decodeAt(text, i, length));
        i += length;
    }
    return count.finish();
}

}  // namespace velmora::gl::levels
