#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// Turns the text of a field into Pango markup. Field texts come from level
// files and translations, so nothing in them may break the markup: every
// character of content is escaped, only the small HTML subset the game uses
// becomes markup, and anything Pango would still refuse falls back to the
// literal text.
class HtmlMarkup {
public:
    // Plain text: "\n", "\r\n" and a lone "\r" break lines.
    static std::string fromPlain(std::string_view text);

    // The HTML subset: <b>, <u>, <i>, <br>, <p>, <font color="#rrggbb">,
    // the entities amp, lt, gt, quot, apos and numeric ones. Unknown tags
    // are dropped, unclosed tags close at the end, a "<" that opens no tag
    // is shown as it is.
    static std::string fromHtml(std::string_view html);

    // The characters of a text, escaped for markup.
    static std::string escape(std::string_view text);

    // Whether Pango accepts the markup.
    static bool valid(const std::string& markup);
};

}  // namespace platform::text
