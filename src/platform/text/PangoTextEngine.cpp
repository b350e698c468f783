#include "platform/text/PangoTextEngine.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdio>

#include "platform/display/TextField.hpp"
#include "platform/text/HtmlMarkup.hpp"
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

}  // namespace

PangoTextEngine::PangoTextEngine() {
    config_ = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kSyntheticStyles), FcTrue);
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // Until a font of our own is registered the desktop's fonts stand in,
    // so text still shows when the font file is missing.
    rebuildContext();
}

PangoTextEngine::~PangoTextEngine() {
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
    if (config_) FcConfigDestroy(config_);
}

const std::shared_ptr<PangoTextEngine>& PangoTextEngine::shared() {
    static const std::shared_ptr<PangoTextEngine> engine = std::make_shared<PangoTextEngine>();
    return engine;
}

bool PangoTextEngine::addFontFile(const std::string& path) {
    if (std::find(files_.begin(), files_.end(), path) != files_.end()) return true;
    FcFontSet* before = FcConfigGetFonts(config_, FcSetApplication);
    int count = before ? before->nfont : 0;
    if (!FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        PLATFORM_TRACE("Font file " + path + " could not be read as a font");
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

void PangoTextEngine::rebuildContext() {
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), families_.empty() ? nullptr : config_);
    if (context_) g_object_unref(context_);
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
}

PangoLayout* PangoTextEngine::layoutFor(const TextBlock& block) const {
    PangoLayout* layout = pango_layout_new(context_);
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
        pango_layout_set_width(layout, int(block.wrapWidth * PANGO_SCALE));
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
    return layout;
}

TextExtent PangoTextEngine::measure(const TextBlock& block) const {
    PangoLayout* layout = layoutFor(block);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {double(logical.x + logical.width) / PANGO_SCALE, double(logical.y + logical.height) / PANGO_SCALE};
}

void PangoTextEngine::draw(cairo_t* cr, const TextBlock& block, double x, double y) const {
    PangoLayout* layout = layoutFor(block);
    cairo_save(cr);
    cairo_set_source_rgb(cr, double((block.color >> 16) & 0xFF) / 255.0, double((block.color >> 8) & 0xFF) / 255.0,
                         double(block.color & 0xFF) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

TextBlock PangoTextEngine::blockFor(const display::TextField& field, double wrapWidth) {
    TextBlock b;
    b.markup = field.isHtml() ? HtmlMarkup::fromHtml(field.source()) : HtmlMarkup::fromPlain(field.source());
    const display::TextFormat& f = field.format();
    b.font = f.font.value_or("");
    b.size = f.size.value_or(12);
    b.color = f.color.value_or(0x000000);
    b.bold = f.bold.value_or(false);
    b.italic = f.italic.value_or(false);
    b.underline = f.underline.value_or(false);
    b.wrapWidth = wrapWidth > 0 ? wrapWidth : -1;
    return b;
}

display::TextMetrics PangoTextEngine::measure(const display::TextField& field, double wrapWidth) {
    TextExtent e = measure(blockFor(field, wrapWidth));
    return {e.width, e.height};
}

void PangoTextEngine::drawField(cairo_t* cr, const display::TextField& field) const {
    double g = display::TextField::GUTTER;
    double wrap = field.wordWrap() ? std::max(0.0, field.boxWidth() - 2 * g) : 0;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, field.boxWidth(), field.boxHeight());
    cairo_clip(cr);
    draw(cr, blockFor(field, wrap), g, g);
    cairo_restore(cr);
}

}  // namespace platform::text
