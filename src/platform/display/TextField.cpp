#include "platform/display/TextField.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform::display {

namespace {

std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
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

// The visible text of the HTML subset: tags dropped (line breaks for <br>
// and paragraph ends), entities decoded. Anything malformed stays as typed.
std::string htmlToPlain(const std::string& html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            std::size_t end = html.find('>', i + 1);
            if (end == std::string::npos) {
                out.append(html, i, std::string::npos);
                break;
            }
            std::string tag = lowerCase(html.substr(i + 1, end - i - 1));
            std::string name = tag.substr(0, tag.find_first_of(" /\t\n"));
            if (name == "br" || tag == "/p") out += '\n';
            i = end + 1;
        } else if (c == '&') {
            std::size_t end = html.find(';', i + 1);
            if (end == std::string::npos || end - i > 10) {
                out += c;
                ++i;
                continue;
            }
            std::string entity = html.substr(i + 1, end - i - 1);
            if (entity == "amp")
                out += '&';
            else if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                bool hex = entity[1] == 'x' || entity[1] == 'X';
                std::string digits = entity.substr(hex ? 2 : 1);
                bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](unsigned char d) {
                    return hex ? std::isxdigit(d) != 0 : std::isdigit(d) != 0;
                });
                if (!valid || digits.size() > 7) {
                    out.append(html, i, end - i + 1);
                } else {
                    appendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
                }
            } else {
                out.append(html, i, end - i + 1);
            }
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    // A trailing paragraph end adds no empty line.
    if (!out.empty() && out.back() == '\n' && html.size() >= 4 && lowerCase(html.substr(html.size() - 4)) == "</p>")
        out.pop_back();
    return out;
}

}  // namespace

TextField::TextField() {
    relayout();
}

const std::string& TextField::emptyHtml() {
    static const std::string empty;
    return empty;
}

std::string TextField::text() const {
    return isHtml_ ? htmlToPlain(source_) : source_;
}

void TextField::setText(std::string text) {
    source_ = std::move(text);
    isHtml_ = false;
    format_ = defaultFormat_;
    relayout();
}

void TextField::setHtmlText(std::string html) {
    source_ = std::move(html);
    isHtml_ = true;
    format_ = defaultFormat_;
    relayout();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    defaultFormat_ = f;
    // The current text keeps its format, but an empty field shows the new
    // default at once (its line height depends on it).
    if (source_.empty()) format_ = defaultFormat_;
    relayout();
}

void TextField::setTextFormat(const TextFormat& f) {
    format_ = format_.merged(f);
    relayout();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    autoSize_ = a;
    relayout();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    relayout();
}

void TextField::setMultiline(bool v) {
    multiline_ = v;
    relayout();
}

void TextField::setEmbedFonts(bool v) {
    embedFonts_ = v;
    relayout();
}

void TextField::setWidth(double v) {
    if (!std::isfinite(v)) return;
    boxWidth_ = std::max(0.0, v);
    relayout();
}

void TextField::setHeight(double v) {
    if (!std::isfinite(v)) return;
    boxHeight_ = std::max(0.0, v);
    relayout();
}

double TextField::boxWidth() const {
    ensureLayout();
    return boxWidth_;
}

double TextField::boxHeight() const {
    ensureLayout();
    return boxHeight_;
}

double TextField::textWidth() const {
    ensureLayout();
    return metrics_.width;
}

double TextField::textHeight() const {
    ensureLayout();
    return metrics_.height;
}

void TextField::ensureLayout() const {
    if (engineGeneration_ == TextLayoutEngine::generation()) return;
    engineGeneration_ = TextLayoutEngine::generation();
    double wrap = wordWrap_ ? std::max(0.0, boxWidth_ - 2 * GUTTER) : 0;
    metrics_ = TextLayoutEngine::current().measure(*this, wrap);
    if (autoSize_ != TextFieldAutoSize::NONE) {
        if (!wordWrap_) boxWidth_ = metrics_.width + 2 * GUTTER;
        boxHeight_ = metrics_.height + 2 * GUTTER;
    }
}

void TextField::relayout() {
    double oldWidth = boxWidth_;
    engineGeneration_ = ~std::uint64_t{0};
    ensureLayout();
    // Centred and right-aligned fields keep their centre or right edge.
    if (!wordWrap_ && boxWidth_ != oldWidth) {
        double grow = (boxWidth_ - oldWidth) * scaleX();
        if (autoSize_ == TextFieldAutoSize::CENTER) setX(x() - grow / 2);
        if (autoSize_ == TextFieldAutoSize::RIGHT) setX(x() - grow);
    }
    contentChanged();
}

bool TextField::hitTestContent(double localX, double localY) const {
    return localX >= 0 && localY >= 0 && localX < boxWidth() && localY < boxHeight();
}

bool TextField::contentBounds(bool, geom::Rectangle& out) const {
    out = {0, 0, boxWidth(), boxHeight()};
    return true;
}

}  // namespace platform::display
