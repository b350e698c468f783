#include "platform/text/Typesetter.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/trace/Trace.hpp"

namespace platform::text {

namespace {
// Our fonts come as regular faces only; these rules let bold and italic
// runs be synthesised from them, as the desktop's own configuration would.
constexpr const char* kSyntheticStyles = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>
      </times>
    </edit>
    <edit name="slant" mode="assign" binding="strong"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more"><const>medium</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign" binding="strong"><const>bold</const></edit>
  </match>
</fontconfig>
)";

constexpr double kLineHeight = 1.2;

// A length in Pango's units, kept to what its integers hold.
int pangoUnits(double pixels) {
    const double units = std::clamp(pixels, 0.0, 1e6) * PANGO_SCALE;
    return static_cast<int>(std::lround(units));
}

// Breaks of a line or a paragraph, as bytes of UTF-8: each becomes as many
// spaces, so the attributes of the markup keep their places.
void flattenBreaks(std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f') {
            text[i] = ' ';
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            text.replace(i, 2, "  ");  // U+0085, next line
            ++i;
        } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            text.replace(i, 3, "   ");  // U+2028 and U+2029, line and paragraph separators
            i += 2;
        }
    }
}

// Keeps the lines of a wrapped layout that fit in `height` and ends the last
// of them in an ellipsis. Pango's own cut at a height ellipsizes only inside
// a paragraph: one that happens to end on the last line that fits would
// drop the paragraphs after it without a sign. So everything from that
// line on is made one run of text first, which Pango then cuts at the line.
void cutToHeight(PangoLayout* layout, double height) {
    const int lines = pango_layout_get_line_count(layout);
    int kept = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        int top = 0;
        int bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        if (bottom > pangoUnits(height)) break;
        ++kept;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (kept >= lines) return;
    // Pango keeps at least one line, however little room there is.
    const PangoLayoutLine* last = pango_layout_get_line_readonly(layout, std::max(kept, 1) - 1);
    std::string text = pango_layout_get_text(layout);
    flattenBreaks(text, static_cast<std::size_t>(last->start_index));
    // The attributes stay: every byte kept its place.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (pango_layout_get_width(layout) < 0) pango_layout_set_width(layout, pangoUnits(1e6));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, pangoUnits(height));
}

}  // namespace

Typesetter::Typesetter() {
    config_ = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kSyntheticStyles), FcTrue);
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
}

Typesetter::~Typesetter() {
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
    if (config_) FcConfigDestroy(config_);
}

bool Typesetter::addFontFile(const std::string& path) {
    if (std::find(files_.begin(), files_.end(), path) != files_.end()) return true;
    FcFontSet* before = FcConfigGetFonts(config_, FcSetApplication);
    int count = before ? before->nfont : 0;
    if (!FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        PLATFORM_TRACE("Font file " + trace::quotePath(path) + " could not be read as a font");
        return false;
    }
    files_.push_back(path);
    FcFontSet* fonts = FcConfigGetFonts(config_, FcSetApplication);
    for (int i = count; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            std::string name(reinterpret_cast<const char*>(family));
            if (std::find(families_.begin(), families_.end(), name) == families_.end()) families_.push_back(name);
        }
    }
    rebuildContext();
    return true;
}

void Typesetter::rebuildContext() {
    if (context_) g_object_unref(context_);
    context_ = nullptr;
}

PangoContext* Typesetter::context() const {
    if (context_) return context_;
    // Until a font of our own is registered the desktop's fonts stand in,
    // so text still shows when the font file is missing. (Made only when
    // text is first set, so a program that registers its font first never
    // reads the desktop's font configuration.)
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), families_.empty() ? nullptr : config_);
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    return context_;
}

PangoLayout* Typesetter::layoutFor(const TextBlock& block) const {
    PangoLayout* layout = pango_layout_new(context());
    PangoFontDescription* desc = pango_font_description_new();
    std::string family = block.font;
    if (!families_.empty() && std::find(families_.begin(), families_.end(), family) == families_.end())
        family = families_.front();
    if (!family.empty()) pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, std::max(block.size, 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(desc, block.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, block.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (block.wrapWidth >= 0) {
        pango_layout_set_width(layout, pangoUnits(block.wrapWidth));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    std::string markup = block.underline ? "<u>" + block.markup + "</u>" : block.markup;
    pango_layout_set_markup(layout, markup.c_str(), int(markup.size()));
    // Lines 1.2 em apart, the spacing the font itself asks for; Pango would
    // otherwise pack the lines of our font 1 em apart, descenders touching
    // the next line's capitals.
    PangoAttrList* attrs = pango_layout_get_attributes(layout);
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    pango_attr_list_insert_before(attrs, pango_attr_line_height_new(kLineHeight));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    if (block.cutWidth >= 0 && block.wrapWidth < 0) {
        pango_layout_set_width(layout, pangoUnits(block.cutWidth));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    if (block.cutHeight >= 0) cutToHeight(layout, block.cutHeight);
    return layout;
}

TextExtent Typesetter::measure(const TextBlock& block) const {
    PangoLayout* layout = layoutFor(block);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const bool cut = pango_layout_is_ellipsized(layout);
    g_object_unref(layout);
    return {double(logical.x + logical.width) / PANGO_SCALE, double(logical.y + logical.height) / PANGO_SCALE, cut};
}

std::string Typesetter::shownText(const TextBlock& block) const {
    PangoLayout* layout = layoutFor(block);
    const std::string text = pango_layout_get_text(layout);
    std::string shown;
    const int lines = pango_layout_get_line_count(layout);
    for (int i = 0; i < lines; ++i) {
        if (i > 0) shown += "\n";
        const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        for (const GSList* run = line->runs; run; run = run->next) {
            const auto* glyphs = static_cast<const PangoGlyphItem*>(run->data);
            const PangoItem* item = glyphs->item;
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
                shown += "\xE2\x80\xA6";
            } else {
                shown += text.substr(static_cast<std::size_t>(item->offset), static_cast<std::size_t>(item->length));
            }
        }
    }
    g_object_unref(layout);
    return shown;
}

void Typesetter::draw(cairo_t* cr, const TextBlock& block, double x, double y) const {
    PangoLayout* layout = layoutFor(block);
    cairo_save(cr);
    cairo_set_source_rgb(cr, double((block.color >> 16) & 0xFF) / 255.0, double((block.color >> 8) & 0xFF) / 255.0,
                         double(block.color & 0xFF) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace platform::text
