/*
 * Maps byte offsets of a text to 1-based line numbers: the constructor records each '\n' position
 * once, in ascending order, and lineAt counts by binary search the newlines before an offset.
 */
#include "velmora/gl/levels/SourceLines.hpp"

#include <algorithm>
#include <pugixml.hpp>

namespace velmora::gl::levels {

SourceLines::SourceLines(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        newlines_.push_back(at);
    }
}

int SourceLines::lineAt(std::ptrdiff_t offset) const {
    if (offset <= 0) return 1;
    // Newlines before the offset, plus one.
    const auto before =
        std::lower_bound(newlines_.begin(), newlines_.end(), static_cast<std::size_t>(offset)) - newlines_.begin();
    return 1 + static_cast<int>(before);
}

int SourceLines::lineOf(const pugi::xml_node& node) const {
    const auto offset = node.offset_debug();
    if (offset < 0) return 0;
    return lineAt(offset);
}

}  // namespace velmora::gl::levels
