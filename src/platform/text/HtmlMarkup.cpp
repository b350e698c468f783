#include "platform/text/HtmlMarkup.hpp"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace platform::text {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Markup cannot carry NUL, surrogates or values past Unicode.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    char buf[8];
    int n = g_unichar_to_utf8(gunichar(cp), buf);
    out.append(buf, std::size_t(n));
}

// The named and numeric entities of the subset; nullopt when the text at
// `pos` (just after '&') is not one of them.
std::optional<std::string> decodeEntity(std::string_view s, std::size_t pos, std::size_t& consumed) {
    std::size_t semi = s.find(';', pos);
    if (semi == std::string_view::npos || semi == pos || semi - pos > 32) return std::nullopt;
    std::string_view name = s.substr(pos, semi - pos);
    consumed = semi - pos + 1;
    static const std::map<std::string, std::string, std::less<>> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name[0] != '#' || name.size() < 2) return std::nullopt;
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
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
        cp = cp * (hex ? 16 : 10) + std::uint32_t(d);
        if (cp > 0x10FFFF) cp = 0x110000;  // stays out of range without overflowing
    }
    std::string out;
    appendUtf8(out, cp);
    return out;
}

struct Tag {
    bool closing = false;
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Reads "<...>" starting at `pos` (on the '<'); nullopt when it is no tag,
// in which case the '<' is plain text.
std::optional<Tag> readTag(std::string_view s, std::size_t pos, std::size_t& end) {
    // The tag ends at the first '>' outside quotes, so an attribute value
    // cannot end it early.
    std::size_t close = pos + 1;
    char quote = 0;
    for (; close < s.size(); ++close) {
        char c = s[close];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (close >= s.size()) return std::nullopt;
    std::string_view body = s.substr(pos + 1, close - pos - 1);
    Tag tag;
    std::size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    std::size_t nameStart = i;
    while (i < body.size() && std::isalnum(static_cast<unsigned char>(body[i]))) ++i;
    if (i == nameStart || !std::isalpha(static_cast<unsigned char>(body[nameStart]))) return std::nullopt;
    tag.name = lower(body.substr(nameStart, i - nameStart));
    while (i < body.size()) {
        while (i < body.size() && (std::isspace(static_cast<unsigned char>(body[i])) || body[i] == '/')) ++i;
        std::size_t a = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '=' &&
               body[i] != '/')
            ++i;
        if (a == i) break;
        std::string attr = lower(body.substr(a, i - a));
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                std::size_t v = i;
                while (i < body.size() && body[i] != q) ++i;
                value = std::string(body.substr(v, i - v));
                if (i < body.size()) ++i;
            } else {
                std::size_t v = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = std::string(body.substr(v, i - v));
            }
        }
        tag.attributes[attr] = value;
    }
    end = close + 1;
    return tag;
}

// "#rrggbb" (or "#rgb") as Pango wants it; nullopt for anything else.
std::optional<std::string> colour(const std::string& value) {
    if (value.size() != 7 && value.size() != 4) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    for (std::size_t i = 1; i < value.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(value[i]))) return std::nullopt;
    return lower(value);
}

// Builds well-nested markup from a stream of opens, closes and text.
class MarkupWriter {
public:
    void text(std::string_view chars) {
        if (chars.empty()) return;
        flushBreak();
        out_ += HtmlMarkup::escape(chars);
        lastWasNewline_ = chars.back() == '\n';
        any_ = true;
    }
    void newline() {
        flushBreak();
        out_ += '\n';
        lastWasNewline_ = true;
        any_ = true;
    }
    void paragraphStart() {
        if (pendingBreak_) {
            flushBreak();
        } else if (any_ && !lastWasNewline_) {
            newline();
        }
    }
    void paragraphEnd() { pendingBreak_ = any_; }

    void open(const std::string& name, const std::string& openText) {
        out_ += openText;
        stack_.push_back({name, openText});
    }
    void close(const std::string& name) {
        auto it = std::find_if(stack_.rbegin(), stack_.rend(), [&](const Open& o) { return o.name == name; });
        if (it == stack_.rend()) return;  // closes nothing that is open
        std::size_t index = std::size_t(stack_.rend() - it) - 1;
        // Pango wants strict nesting: close what was opened inside, then
        // open it again after.
        std::vector<Open> reopen(stack_.begin() + long(index) + 1, stack_.end());
        for (std::size_t k = stack_.size(); k > index; --k) out_ += closeText(stack_[k - 1].name);
        stack_.resize(index);
        for (const Open& o : reopen) open(o.name, o.openText);
    }
    std::string finish() {
        for (std::size_t k = stack_.size(); k > 0; --k) out_ += closeText(stack_[k - 1].name);
        stack_.clear();
        return out_;
    }

private:
    struct Open {
        std::string name;
        std::string openText;
    };
    static std::string closeText(const std::string& name) { return "</" + name + ">"; }
    void flushBreak() {
        if (pendingBreak_) {
            pendingBreak_ = false;
            out_ += '\n';
            lastWasNewline_ = true;
        }
    }

    std::string out_;
    std::vector<Open> stack_;
    bool pendingBreak_ = false;
    bool lastWasNewline_ = false;
    bool any_ = false;
};

}  // namespace

std::string HtmlMarkup::escape(std::string_view text) {
    // Bytes that are not UTF-8 would make Pango refuse the whole text.
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string_view chars(valid);
    std::string out;
    out.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char c = chars[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\r':
                out += '\n';
                if (i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
                break;
            default:
                out += c;
        }
    }
    g_free(valid);
    return out;
}

std::string HtmlMarkup::fromPlain(std::string_view text) {
    return escape(text);
}

std::string HtmlMarkup::fromHtml(std::string_view html) {
    MarkupWriter w;
    std::size_t runStart = 0;
    std::size_t i = 0;
    auto flushRun = [&](std::size_t upTo) {
        if (upTo > runStart) w.text(html.substr(runStart, upTo - runStart));
    };
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            std::size_t end = 0;
            std::optional<Tag> tag = readTag(html, i, end);
            if (!tag) {
                ++i;
                continue;
            }
            flushRun(i);
            const std::string& n = tag->name;
            if (n == "br") {
                w.newline();
            } else if (n == "p") {
                tag->closing ? w.paragraphEnd() : w.paragraphStart();
            } else if (n == "b" || n == "u" || n == "i") {
                tag->closing ? w.close(n) : w.open(n, "<" + n + ">");
            } else if (n == "font") {
                if (tag->closing) {
                    w.close("span");
                } else {
                    std::string openText = "<span>";
                    if (auto col = colour(tag->attributes["color"])) openText = "<span foreground=\"" + *col + "\">";
                    w.open("span", openText);
                }
            }
            i = end;
            runStart = i;
        } else if (c == '&') {
            std::size_t consumed = 0;
            std::optional<std::string> decoded = decodeEntity(html, i + 1, consumed);
            if (!decoded) {
                ++i;
                continue;
            }
            flushRun(i);
            w.text(*decoded);
            i += 1 + consumed;
            runStart = i;
        } else {
            ++i;
        }
    }
    flushRun(html.size());
    std::string markup = w.finish();
    if (!valid(markup)) return escape(html);
    return markup;
}

bool HtmlMarkup::valid(const std::string& markup) {
    GError* error = nullptr;
    gboolean ok = pango_parse_markup(markup.c_str(), int(markup.size()), 0, nullptr, nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return ok;
}

}  // namespace platform::text
