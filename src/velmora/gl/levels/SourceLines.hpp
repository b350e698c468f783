#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace velmora::gl::levels {

// Line numbers of a parsed file's elements for messages. The line starts are
// found once, so naming the line of every element of a large file stays
// linear in its size.
class SourceLines {
public:
    explicit SourceLines(std::string_view text);

    // The 1-based line of a byte offset; offsets past the end are on the last line.
    int lineAt(std::ptrdiff_t offset) const;
    // The line of an element of a document parsed from that text; 0 when
    // the parser kept no position.
    int lineOf(const pugi::xml_node& node) const;

private:
    std::vector<std::size_t> newlines_;
};

}  // namespace velmora::gl::levels
