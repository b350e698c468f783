#pragma once

#include <optional>
#include <string>

namespace velmora::gl::levels {

// One message of a tutorial turn, as the level file gives it.
struct TutorialMessage {
    // After the mark-up rewrite: shown as HTML by the tutorial popup.
    std::string text;
    // The attribute texts, or nothing when the file leaves them out.
    std::optional<std::string> highlight;
    // The highlighted cell, only when highlight is exactly "room".
    std::optional<int> x;
    std::optional<int> y;
    // "room X Y" or "patient I": the object whose card moves the tutorial on.
    std::optional<std::string> click;

    bool operator==(const TutorialMessage&) const = default;

    // The file's text made ready for the popup: the four "__click__" forms
    // lose their underscores, and each **words** pair becomes underlined
    // bold, one pair at a time from the left, until no pair is left.
    static std::string rewriteText(const std::string& text);
};

}  // namespace velmora::gl::levels
