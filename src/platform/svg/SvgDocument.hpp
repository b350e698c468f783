#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geom/Rectangle.hpp"

namespace platform::svg {

// One element of a document's tree, as the game walks it.
struct SvgElement {
    enum class Kind { Path, Group, Text };
    Kind kind = Kind::Path;
    std::string id;
    std::vector<SvgElement> children;  // groups only
};

// An SVG document parsed once from text and drawn many times. Documents do
// not change: recolouring gives a new one. The renderer rasterises toXml()
// (through librsvg) and may key its caches on version(), which is unique to
// each document's content.
class SvgDocument {
    struct Token {
        explicit Token() = default;
    };

public:
    // Null when the text is not an SVG document; `error` (if given) then says why.
    static std::shared_ptr<SvgDocument> parse(std::string_view text, std::string* error = nullptr);

    // Only parse() and withPathFill() can make one.
    explicit SvgDocument(Token) {}
    ~SvgDocument();

    // Natural size: the width and height attributes, else the view box's size.
    double width() const { return width_; }
    double height() const { return height_; }
    // Where the document draws when placed at the origin: (0, 0, width, height).
    geom::Rectangle naturalBounds() const { return {0, 0, width_, height_}; }

    // The root's elements in document order: paths, groups (with their
    // elements) and texts. Other elements are left out.
    const std::vector<SvgElement>& elements() const { return elements_; }
    // Depth-first search for a path with this id; texts are skipped.
    const SvgElement* findPath(std::string_view id) const;

    // A copy whose path `id` is filled with `color` (0xRRGGBB), or null when
    // there is no such path. This document is left unchanged.
    std::shared_ptr<SvgDocument> withPathFill(std::string_view id, std::uint32_t color) const;

    // The document's text as the renderer should draw it: the tree parsed
    // here written out again, without the elements that refer outside the
    // art (to another document or picture, or to embedded data other than
    // a PNG within the pictures' bound), which the renderer would fetch and
    // decode whole.
    const std::string& toXml() const { return xml_; }
    // What was left out of toXml(), one line each, for the owner to say
    // with the file's name.
    const std::vector<std::string>& leftOut() const { return leftOut_; }
    std::uint64_t version() const { return version_; }

    // True when (x, y), in natural units, falls on non-transparent art.
    bool hitTest(double x, double y) const;

    // Whatever the renderer keeps for this document (its drawable form):
    // the document owns it, and it dies with the document.
    std::shared_ptr<void>& renderCache() const { return renderCache_; }

private:
    struct HitMask;
    bool load(std::string_view text, std::string* error);

    std::string xml_;
    double width_ = 0;
    double height_ = 0;
    std::vector<SvgElement> elements_;
    std::vector<std::string> leftOut_;
    std::uint64_t version_ = 0;
    mutable std::shared_ptr<HitMask> hitMask_;
    mutable std::shared_ptr<void> renderCache_;
};

}  // namespace platform::svg
