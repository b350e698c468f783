/*
 * Converts field text into Pango markup in two ways: plain text is only escaped, while HTML is
 * walked tag by tag into a MarkupWriter that writes b, u, i and span elements, leaving lines and
 * paragraphs to its HtmlLines base and escaping every character of content. The writer keeps a
 * stack of open elements so its output nests strictly, and finish() closes whatever is still open.
 * Pango then checks the result, and markup it refuses is replaced by the escaped source.
 */
#include "platform/text/HtmlMarkup.hpp"

#include "platform/display/HtmlText.hpp"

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

// "#rrggbb" (or "#rgb") as Pango wants it; nullopt for anything else.
std::optional<std::string> colour(const std::string& value) {
    // Only the lengths of "#rgb" and "#rrggbb" pass; the digits are then lowercased, so "#FF8800"
    // becomes "#ff8800" and "red" gives nullopt.
    if (value.size() != 7 && value.size() != 4) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    for (std::size_t i = 1; i < value.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(value[i]))) return std::nullopt;
    return lower(value);
}

// Builds well-nested markup from a stream of opens, closes and text.
class MarkupWriter final : public display::HtmlLines {
public:
    void open(const std::string& name, const std::string& openText) {
        out_ += openText;
        stack_.push_back({name, openText});
    }
    void close(const std::string& name) {
        // The search starts from the innermost open element, so with two <b> open the inner one is
        // the one closed.
        auto it = std::find_if(stack_.rbegin(), stack_.rend(), [&](const Open& o) { return o.name == name; });
        if (it == stack_.rend()) return;  // closes nothing that is open
        std::size_t index = std::size_t(stack_.rend() - it) - 1;
        // Pango wants strict nesting: close what was opened inside, then
        // open it again after.
        std::vector<Open> reopen(stack_.begin() + long(index) + 1, stack_.end());
        // For the stack b, i, u and close("b"): index is 0, this writes </u></i></b>, the stack is
        // emptied, and the loop below writes <i><u> again with their original open text, colour
        // included.
        for (std::size_t k = stack_.size(); k > index; --k) out_ += closeText(stack_[k - 1].name);
        stack_.resize(index);
        for (const Open& o : reopen) open(o.name, o.openText);
    }
    std::string finish() {
        for (std::size_t k = stack_.size(); k > 0; --k) out_ += closeText(stack_[k - 1].name);
        stack_.clear();
        return out_;
    }

protected:
    // Content reaching the writer through its base class is escaped here, so no source character
    // can become markup.
    void put(std::string_view chars) override { out_ += HtmlMarkup::escape(chars); }

private:
    struct Open {
        std::string name;
        std::string openText;
    };
    static std::string closeText(const std::string& name) { return "</" + name + ">"; }

    std::string out_;
    std::vector<Open> stack_;
};

}  // namespace

std::string HtmlMarkup::escape(std::string_view text) {
    // Bytes that are not UTF-8 would make Pango refuse the whole text.
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    // The view stops at the repaired copy's terminating NUL; the copy is freed with g_free after
    // the loop.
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
            // A lone "\r" and a "\r\n" pair both become one "\n": "a\r\nb" gives "a\nb".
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
    display::walkHtml(
        html, [&](std::string_view chars) { w.text(chars); },
        [&](display::HtmlTag& tag) {
            const std::string& n = tag.name;
            if (n == "br") {
                w.newline();
            } else if (n == "p") {
                tag.closing ? w.paragraphEnd() : w.paragraphStart();
            } else if (n == "b" || n == "u" || n == "i") {
                tag.closing ? w.close(n) : w.open(n, "<" + n + ">");
            } else if (n == "font") {
                if (tag.closing) {
                    w.close("span");
                } else {
                    std::string openText = "<span>";
                    // A colour that fails the check still opens a plain span, so the matching
                    // </font> has something to close.
                    if (auto col = colour(tag.attributes["color"])) openText = "<span foreground=\"" + *col + "\">";
                    w.open("span", openText);
                }
            }
        });
    std::string markup = w.finish();
    // If Pango refuses the built markup, the whole source is escaped, so its tags show as literal
    // text.
    if (!valid(markup)) return escape(html);
    return markup;
}

bool HtmlMarkup::valid(const std::string& markup) {
    GError* error = nullptr;
    // An accelerator marker of 0 marks no mnemonic; only the success flag matters, and any error
    // is freed.
    gboolean ok = pango_parse_markup(markup.c_str(), int(markup.size()), 0, nullptr, nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return ok;
}

}  // namespace platform::text
