/*
 * Reads the small HTML subset of display texts and turns it into lines. readHtmlTag and
 * decodeHtmlEntity each parse one token at a position and report how far they read, and appendUtf8
 * encodes the decoded code points. HtmlLines keeps line-break state across its text, br and
 * paragraph calls and hands characters to a subclass's put. htmlToPlain drives it through walkHtml
 * with a writer that collects plain text.
 */
#include "platform/display/HtmlText.hpp"

#include <cctype>

namespace platform::display {

namespace {

// Lowers ASCII letters only; the unsigned char cast keeps negative bytes out of tolower.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    // Example: U+00E9 gives the two bytes 0xC3 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<std::string> decodeHtmlEntity(std::string_view s, std::size_t pos, std::size_t& consumed) {
    const std::size_t semi = s.find(';', pos);
    // Not an entity when no ';' follows, when the name is empty or when it runs past 32
    // characters.
    if (semi == std::string_view::npos || semi == pos || semi - pos > 32) return std::nullopt;
    const std::string_view name = s.substr(pos, semi - pos);
    // Example: for "amp;" consumed is 4. It is set before the name is checked, and walkHtml uses
    // it only when a value comes back.
    consumed = semi - pos + 1;
    // std::less<> lets find take the string_view without building a std::string.
    static const std::map<std::string, std::string, std::less<>> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    // name has at least one character here, so reading name[0] is in range.
    if (name[0] != '#' || name.size() < 2) return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t cp = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (hex && std::isxdigit(static_cast<unsigned char>(c))) {
            d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        } else {
            return std::nullopt;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        // Example: "#99999999" stops growing at 0x110000, and appendUtf8 turns that into U+FFFD.
        if (cp > 0x10FFFF) cp = 0x110000;  // stays out of range without overflowing
    }
    std::string out;
    appendUtf8(out, cp);
    return out;
}

std::optional<HtmlTag> readHtmlTag(std::string_view s, std::size_t pos, std::size_t& end) {
    // The tag ends at the first '>' outside quotes, so an attribute value
    // cannot end it early.
    std::size_t close = pos + 1;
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
    // No closing '>' means this '<' is plain text.
    if (close >= s.size()) return std::nullopt;
    const std::string_view body = s.substr(pos + 1, close - pos - 1);
    HtmlTag tag;
    std::size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < body.size() && std::isalnum(static_cast<unsigned char>(body[i]))) ++i;
    // The name must start with a letter: "<3" and "</ b>" both return nullopt.
    if (i == nameStart || !std::isalpha(static_cast<unsigned char>(body[nameStart]))) return std::nullopt;
    tag.name = lower(body.substr(nameStart, i - nameStart));
    while (i < body.size()) {
        while (i < body.size() && (std::isspace(static_cast<unsigned char>(body[i])) || body[i] == '/')) ++i;
        const std::size_t a = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '=' &&
               body[i] != '/')
            ++i;
        // A stray '=' with no attribute name stops parsing; the rest of the tag is ignored.
        if (a == i) break;
        std::string attr = lower(body.substr(a, i - a));
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char q = body[i++];
                const std::size_t v = i;
                while (i < body.size() && body[i] != q) ++i;
                value = std::string(body.substr(v, i - v));
                // Steps past the closing quote when there is one.
                if (i < body.size()) ++i;
            } else {
                const std::size_t v = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = std::string(body.substr(v, i - v));
            }
        }
        // An attribute with no '=' gets an empty value; a repeated name keeps the last value.
        tag.attributes[attr] = value;
    }
    end = close + 1;
    return tag;
}

void HtmlLines::text(std::string_view chars) {
    // Empty text leaves any break from a closing paragraph pending.
    if (chars.empty()) return;
    flushBreak();
    put(chars);
    lastWasNewline_ = chars.back() == '\n';
    any_ = true;
}

void HtmlLines::newline() {
    flushBreak();
    put("\n");
    lastWasNewline_ = true;
    any_ = true;
}

// Example: "a<p>b" gives "a\nb", "<p>a" gives no leading break, and "a</p><p>b" flushes the
// pending break once, so there is no second newline.
void HtmlLines::paragraphStart() {
    if (pendingBreak_) {
        flushBreak();
    } else if (any_ && !lastWasNewline_) {
        newline();
    }
}

void HtmlLines::flushBreak() {
    if (pendingBreak_) {
        pendingBreak_ = false;
        put("\n");
        lastWasNewline_ = true;
    }
}

namespace {

class PlainWriter final : public HtmlLines {
public:
    std::string out;

protected:
    // "\r\n" becomes one "\n" and a lone "\r" becomes "\n".
    void put(std::string_view chars) override {
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (chars[i] == '\r') {
                out += '\n';
                if (i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
            } else {
                out += chars[i];
            }
        }
    }
};

}  // namespace

// Only br and p change lines; every other tag is dropped. Example: "a</p>" gives "a", because its
// pending break never flushes.
std::string htmlToPlain(std::string_view html) {
    PlainWriter w;
    walkHtml(
        html, [&](std::string_view chars) { w.text(chars); },
        [&](const HtmlTag& tag) {
            if (tag.name == "br") {
                w.newline();
            } else if (tag.name == "p") {
                tag.closing ? w.paragraphEnd() : w.paragraphStart();
            }
        });
    return w.out;
}

}  // namespace platform::display
