/*
 * Gives tests one assertion that compares a renderer's current frame with a whole redraw of the
 * same stage, so a pixel left stale by an incremental redraw shows up as a failure. samePixels
 * does an exact comparison and reports how many pixels differ. sameAsDrawnAfresh gets the fresh
 * image from the renderer, hands both images to samePixels and destroys the fresh one afterwards.
 */
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

namespace gfxtest {

// A frame against what it must hold, pixel for pixel: names how many
// differ, the first, and the largest difference in any channel.
inline ::testing::AssertionResult samePixels(cairo_surface_t* frame, cairo_surface_t* fresh) {
    // Flushing both surfaces first makes any Cairo drawing still pending land in the pixel memory
    // that is read directly below.
    cairo_surface_flush(frame);
    cairo_surface_flush(fresh);
    const int w = cairo_image_surface_get_width(frame);
    const int h = cairo_image_surface_get_height(frame);
    if (w != cairo_image_surface_get_width(fresh) || h != cairo_image_surface_get_height(fresh))
        return ::testing::AssertionFailure() << "sizes differ";
    long differ = 0;
    int fx = -1;
    int fy = -1;
    std::uint32_t fa = 0;
    std::uint32_t fb = 0;
    int most = 0;
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(frame) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(frame));
        const auto* b = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(fresh) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(fresh));
        // A row whose bytes all match is skipped with one memcmp, and only rows that differ are
        // walked pixel by pixel. Only the first w*4 bytes of a row are compared, so padding past
        // the row end is ignored.
        if (std::memcmp(a, b, std::size_t(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x) {
            if (a[x] == b[x]) continue;
            // most keeps the largest gap in any one channel over all differing pixels. For
            // example, 0xFF102030 against 0xFF10203A gives 10.
            for (int shift : {24, 16, 8, 0})
                most = std::max(most, std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)));
            // The post-increment makes this test true only for the first differing pixel in
            // row-major order, so fx, fy, fa and fb record that pixel alone.
            if (differ++ == 0) {
                fx = x;
                fy = y;
                fa = a[x];
                fb = b[x];
            }
        }
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    char first[96];
    std::snprintf(first, sizeof first, "%08X where a fresh renderer draws %08X", fa, fb);
    return ::testing::AssertionFailure() << differ << " pixels differ (by up to " << most << "), the first at " << fx
                                         << ", " << fy << ": " << first;
}

// The renderer's frame against the stage drawn whole by a renderer that has
// seen nothing before (Renderer::drawnAfresh).
inline ::testing::AssertionResult sameAsDrawnAfresh(platform::render::Renderer& renderer,
                                                    platform::display::Stage& stage) {
    cairo_surface_t* fresh = renderer.drawnAfresh(stage);
    ::testing::AssertionResult same = samePixels(renderer.frame(), fresh);
    // The fresh surface is destroyed here, after the comparison, so the returned result alone
    // carries the verdict.
    cairo_surface_destroy(fresh);
    return same;
}

}  // namespace gfxtest
