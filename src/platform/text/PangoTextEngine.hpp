#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/TextLayoutEngine.hpp"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;
typedef struct _FcConfig FcConfig;

namespace platform::display {
class TextField;
}

namespace platform::text {

// How one block of text is set: the field's format plus its markup.
struct TextBlock {
    std::string markup;  // Pango markup (see HtmlMarkup)
    std::string font;    // family; an unknown family falls back to the first registered font
    double size = 12;    // pixels
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double wrapWidth = -1;  // wrap lines at this width in pixels; negative: no wrapping
};

struct TextExtent {
    double width = 0;
    double height = 0;
};

// Sets text with Pango in the game's own font files, which are registered
// in a private font configuration so the look never depends on the fonts a
// machine happens to have. Shaping runs unhinted at scale 1 with
// fractional glyph positions, so a field measures the same at every scale
// and what is drawn at any scale matches what was measured.
class PangoTextEngine : public display::TextLayoutEngine {
public:
    PangoTextEngine();
    ~PangoTextEngine() override;
    PangoTextEngine(const PangoTextEngine&) = delete;
    PangoTextEngine& operator=(const PangoTextEngine&) = delete;

    // One engine for the whole run, shared by the window and by every
    // headless driver, so fonts are registered and scanned once.
    static const std::shared_ptr<PangoTextEngine>& shared();

    // Registers a font file (once; a second call with the same path does
    // nothing); false (with a message naming the file) when it cannot be
    // read as a font.
    bool addFontFile(const std::string& path);
    const std::vector<std::string>& families() const { return families_; }

    TextExtent measure(const TextBlock& block) const;
    // Draws the block with its top-left at (x, y) in the user space of `cr`,
    // whatever transform `cr` carries.
    void draw(cairo_t* cr, const TextBlock& block, double x, double y) const;

    // Text fields: the field's text and format as a block; `wrapWidth` 0
    // means no wrapping.
    static TextBlock blockFor(const display::TextField& field, double wrapWidth);
    display::TextMetrics measure(const display::TextField& field, double wrapWidth) override;
    // Draws the field's box content in the field's own space: the text
    // inside the gutter, clipped to the box.
    void drawField(cairo_t* cr, const display::TextField& field) const;

private:
    PangoLayout* layoutFor(const TextBlock& block) const;
    void rebuildContext();

    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::vector<std::string> families_;
    std::vector<std::string> files_;
};

}  // namespace platform::text
