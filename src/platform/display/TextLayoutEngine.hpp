#pragma once

#include <cstdint>
#include <memory>

namespace platform::display {

class TextField;

// Size of laid-out text, without the field's gutter.
struct TextMetrics {
    double width = 0;
    double height = 0;
    // Some of the text is left out for an ellipsis (the field's cut).
    bool cut = false;
};

// The seam between text fields and the real text layout. Text fields ask the
// installed engine for the size of their text; the renderer's engine (Pango)
// is installed at start-up. Until then a rough estimate stands in, which is
// enough for headless tests of anything but exact text sizes.
//
// measure() reads everything it needs from the field: text() or htmlText()
// (isHtml() says which), format(), embedFonts(), cutWidth() and
// cutHeight(). `wrapWidth` is
// the width available for the text when the field wraps (its width minus
// both gutters), or 0 for no wrapping.
class TextLayoutEngine {
public:
    virtual ~TextLayoutEngine() = default;
    virtual TextMetrics measure(const TextField& field, double wrapWidth) = 0;

    // Installs an engine; null brings back the estimate. Every text field
    // measures itself again afterwards.
    static void install(std::shared_ptr<TextLayoutEngine> engine);
    static TextLayoutEngine& current();
    // Changes with every install, so fields know their measurements are stale.
    static std::uint64_t generation();
};

}  // namespace platform::display
