#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::display {

// Character formatting. Unset fields take the value of the format beneath
// them (merge) or the text engine's default. There is no alignment, leading
// or margin: the game sets none (its texts are left-aligned, lines 1.2 em
// apart), and a setting the text engine would ignore must not be offered.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;

    // Fields set in `over` replace this format's ones.
    TextFormat merged(const TextFormat& over) const;

    bool operator==(const TextFormat&) const = default;
};

}  // namespace platform::display
