#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;
typedef struct _FcConfig FcConfig;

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
    // Where the text is cut, its end replaced by an ellipsis; negative: never.
    // A block on one line per paragraph is cut at a width, a wrapped block
    // at a height (the lines that fit are kept, the last of them ending in
    // the ellipsis).
    double cutWidth = -1;
    double cutHeight = -1;
};

struct TextExtent {
    double width = 0;
    double height = 0;
    // Some of the text is left out for an ellipsis.
    bool cut = false;
};

// Sets text with Pango in the game's own font files, which are registered
// in a private font configuration so the look never depends on the fonts a
// machine happens to have. Shaping runs unhinted at scale 1 with
// fractional glyph positions, so a text measures the same at every scale
// and what is drawn at any scale matches what was measured.
//
// It needs no window: the game draws with it, and the content check lays
// the map's labels out with it exactly as the game does.
class Typesetter {
public:
    Typesetter();
    virtual ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // Registers a font file (once; a second call with the same path does
    // nothing); false (with a message naming the file) when it cannot be
    // read as a font.
    bool addFontFile(const std::string& path);
    const std::vector<std::string>& families() const { return families_; }

    TextExtent measure(const TextBlock& block) const;
    // The text as it is laid out: its lines joined by "\n", with an
    // ellipsis (U+2026) where the layout cut it.
    std::string shownText(const TextBlock& block) const;
    // Draws the block with its top-left at (x, y) in the user space of `cr`,
    // whatever transform `cr` carries.
    void draw(cairo_t* cr, const TextBlock& block, double x, double y) const;

private:
    PangoLayout* layoutFor(const TextBlock& block) const;
    PangoContext* context() const;
    void rebuildContext();

    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    mutable PangoContext* context_ = nullptr;
    std::vector<std::string> families_;
    std::vector<std::string> files_;
};

}  // namespace platform::text
