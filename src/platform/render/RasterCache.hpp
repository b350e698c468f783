#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform::render {

// One object's content rasterised in its own space at a device scale, then
// painted each frame through the object's transform. Moving, fading,
// tinting or blending the object reuses the raster; it is redrawn only when
// the content changes or the scale drifts too far from the raster's.
//
// Owner: the object's ObjectCache (or, for a shared raster, the renderer);
// it dies with it. Key: the content key the caller gives (a version of what
// is drawn) and the scale. Rule: drawn again when the key changes, when the
// scale leaves [kMinRatio, kMaxRatio] of the one drawn at, when the scale has
// settled somewhere other than that, or after stale(). A tint that alpha alone
// cannot give is applied to a copy made for each paint, kept by no one here.
class RasterCache {
public:
    RasterCache() = default;
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // While a scale animation runs, the raster is reused as long as the scale
    // stays within this ratio of the one it was drawn at; once the scale
    // settles it is redrawn sharp.
    static constexpr double kMinRatio = 0.8;
    static constexpr double kMaxRatio = 1.25;
    // No raster side grows past this many pixels; larger art is drawn at a
    // lower scale and stretched.
    static constexpr int kMaxSide = 4096;

    // Whether the raster can stand for content `key` seen at device scale
    // (sx, sy). `blurry` is set when it can, but only stretched: the caller
    // should draw another frame so it gets redrawn once the scale settles,
    // and must not draw it into a raster that is kept.
    bool reusable(std::uint64_t key, double sx, double sy, bool& blurry);
    // Starts a new raster of own-space `bounds` at scale (sx, sy). Returns a
    // context whose user space is the object's own space, or null when there
    // is nothing to draw (the raster is then empty). Finish with end().
    cairo_t* begin(std::uint64_t key, const geom::Rectangle& bounds, double sx, double sy);
    // Starts a raster of pixels [x0, x1) x [y0, y1) of the content drawn at
    // scale (sx, sy), counted from the pixel its own-space origin falls on:
    // one tile of a picture too large to keep whole at that scale. Tiles of
    // one content at one scale meet exactly, with no margin of their own.
    // Finish with end().
    cairo_t* beginTile(std::uint64_t key, double sx, double sy, int x0, int y0, int x1, int y1);
    // The clear rows and columns around what was drawn are cut: clear
    // pixels cost as much to paint as any.
    void end(cairo_t* cr);

    bool empty() const { return surface_ == nullptr; }
    // Whether this stands for content `key`; if so, (sx, sy) becomes the
    // scale it was asked to draw at.
    bool drawnAt(std::uint64_t key, double& sx, double& sy) const;
    // Stands for content `key` with the raster `from` holds, shared, as
    // though drawn here.
    void adopt(const RasterCache& from, std::uint64_t key);
    // The bytes of the raster's pixels.
    std::size_t bytes() const;
    // Drops the raster; the next use draws it anew.
    void release();
    // Keeps the raster for this frame's paint, but the next use draws it
    // anew (it holds art that was only stretched).
    void stale() { stale_ = true; }
    // Device bounds of the raster painted through `toDevice` (own → device).
    geom::Rectangle deviceBounds(const geom::Matrix& toDevice) const;
    // Paints the raster: `toDevice` maps own space to the target's device
    // space. Transformed paints are filtered bilinearly; unscaled, unrotated
    // ones snap to whole pixels.
    void paint(cairo_t* target, const geom::Matrix& toDevice, double alpha, const geom::ColorTransform& ct,
               cairo_operator_t op, bool smooth = true);

    // What paint() would paint, without painting it: the image (tinted by
    // `ct` when alpha alone cannot do it), the name of its pixels (see
    // generation(); a tinted image has its raster's name, and is told apart
    // by its tint), its pixels → device matrix and the alpha to paint with.
    // The caller owns one reference to the image and destroys it. False
    // when nothing would show (no image then).
    bool prepare(const geom::Matrix& toDevice, const geom::ColorTransform& ct, double& alpha, cairo_surface_t*& image,
                 std::uint64_t& source, geom::Matrix& imageToDevice);
    // Whether a paint through `imageToDevice` is neither scaled nor turned:
    // it is then snapped to whole pixels, and each pixel of the image lands
    // on one of the target's. Everything that depends on that asks here.
    static bool plain(const geom::Matrix& imageToDevice);
    // Paints an image through `imageToDevice` as paint() does.
    static void paintImage(cairo_t* target, cairo_surface_t* image, const geom::Matrix& imageToDevice, double alpha,
                           cairo_operator_t op, bool smooth);
    // Different for every raster ever drawn, so that two frames can tell
    // whether they painted the same pixels.
    std::uint64_t generation() const { return generation_; }
    // A generation no raster has had, for pixels made elsewhere.
    static std::uint64_t newGeneration();

private:
    geom::Matrix rasterToDevice(const geom::Matrix& toDevice) const;
    // Cuts the clear rows and columns around what was drawn, or drops a
    // raster with nothing drawn.
    void trim();
    // A w x h surface for the raster and a context drawing into it from the
    // raster's origin at its scale; null when Cairo cannot make one.
    cairo_t* openSurface(int w, int h);

    cairo_surface_t* surface_ = nullptr;
    std::uint64_t key_ = 0;
    std::uint64_t generation_ = 0;
    bool drawn_ = false;
    bool stale_ = false;
    int ox_ = 0;
    int oy_ = 0;
    double sx_ = 1;  // the scale drawn at (lower than asked for very large art)
    double sy_ = 1;
    double askedSx_ = 1;  // the scale asked for
    double askedSy_ = 1;
    double lastSx_ = 0;
    double lastSy_ = 0;
};

}  // namespace platform::render
