/*
 * Holds the process-wide text layout engine and a generation counter that every install bumps. A
 * character-count estimate serves whenever null is installed and before any install.
 */
#include "platform/display/TextLayoutEngine.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/display/TextField.hpp"

namespace platform::display {

namespace {

// A rough stand-in until the real engine is installed: half an em per
// character, 1.2 em per line, wrapping at spaces.
class EstimateLayout : public TextLayoutEngine {
public:
    TextMetrics measure(const TextField& field, double wrapWidth) override {
        double size = field.format().size.value_or(12);
        double charWidth = size * 0.5;
        std::string text = field.text();
        std::vector<std::string> lines;
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Dropping \r makes \r\n break like \n; a trailing \n leaves an empty last line.
            if (text[i] == '\r') continue;
            if (text[i] == '\n') {
                lines.push_back(line);
                line.clear();
                continue;
            }
            line += text[i];
        }
        lines.push_back(line);
        double width = 0;
        double count = 0;
        for (const std::string& l : lines) {
            double w = static_cast<double>(l.size()) * charWidth;
            if (wrapWidth > 0 && w > wrapWidth) {
                // A long line counts ceil(w / wrapWidth) rows, but never more rows than
                // characters: 30 characters at size 12 are 180 wide and take 2 rows at wrap width
                // 96.
                count += std::min(std::ceil(w / wrapWidth), static_cast<double>(l.size()));
                width = std::max(width, wrapWidth);
            } else {
                count += 1;
                width = std::max(width, w);
            }
        }
        // Empty text is one line high and is never cut, whatever the cut sizes.
        if (text.empty()) return {0, size * 1.2};
        TextMetrics metrics{width, count * size * 1.2};
        // The cut keeps what fits, a line at least.
        if (wrapWidth <= 0 && width > field.cutWidth()) {
            metrics.width = field.cutWidth();
            metrics.cut = true;
        }
        const double lineHeight = size * 1.2;
        if (lineHeight > 0 && metrics.height > field.cutHeight()) {
            // Rounds down to whole lines: a cutHeight of 30 at 14.4 per line keeps 2 lines, 28.8
            // high.
            metrics.height = std::max(1.0, std::floor(field.cutHeight() / lineHeight)) * lineHeight;
            metrics.cut = true;
        }
        return metrics;
    }
};

struct Installed {
    std::shared_ptr<TextLayoutEngine> engine;
    std::uint64_t generation = 1;
};

Installed& installed() {
    static Installed s{std::make_shared<EstimateLayout>(), 1};
    return s;
}

}  // namespace

void TextLayoutEngine::install(std::shared_ptr<TextLayoutEngine> engine) {
    installed().engine = engine ? std::move(engine) : std::make_shared<EstimateLayout>();
    // Bumped even when the same engine is installed again, so every field measures again on its
    // next size read.
    ++installed().generation;
}

TextLayoutEngine& TextLayoutEngine::current() {
    return *installed().engine;
}

std::uint64_t TextLayoutEngine::generation() {
    return installed().generation;
}

}  // namespace platform::display
