#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::display {

enum class TextFormatAlign { LEFT, CENTER, RIGHT, JUSTIFY };

// Character and paragraph formatting. Unset fields take the value of the
// format beneath them (merge) or the text engine's default.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextFormatAlign> align;
    std::optional<double> leading;

    // Fields set in `over` replace this format's ones.
    TextFormat merged(const TextFormat& over) const;

    bool operator==(const TextFormat&) const = default;
};

}  // namespace platform::display
