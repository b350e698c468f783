/*
 * Checks AffineBlit, which paints a transformed image onto a cairo context, against cairo's own
 * bilinear paint. Each parameterised case builds one transform from a scale, a rotation and two
 * shifts. It draws the same sprite over the same background twice, once through AffineBlit::paint
 * and once through cairo, and no channel of any pixel may differ by more than 3. A second test
 * checks that paint declines a clip and an operator it leaves to cairo. The last test checks that
 * AffineBlit::blend, the blit's four-pixel mix, matches mixing each channel alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/AffineBlit.hpp"

using platform::geom::Matrix;
using platform::render::AffineBlit;

namespace {

// A sprite-like image: a soft-edged disc over a transparent margin.
gfxtest::Surface sprite() {
    // The disc is centred at (20, 15) with radius 13 and leaves transparent pixels around it, so
    // edges, partial alpha and empty pixels are all sampled.
    auto s = gfxtest::makeSurface(40, 30);
    auto cr = gfxtest::makeContext(s.get());
    cairo_set_source_rgba(cr.get(), 0.9, 0.3, 0.1, 0.8);
    cairo_arc(cr.get(), 20, 15, 13, 0, 6.3);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0.2, 1);
    cairo_rectangle(cr.get(), 5, 5, 8, 4);
    cairo_fill(cr.get());
    return s;
}

gfxtest::Surface background(int w, int h) {
    auto s = gfxtest::makeSurface(w, h);
    auto cr = gfxtest::makeContext(s.get());
    cairo_set_source_rgb(cr.get(), 0.2, 0.6, 0.3);
    cairo_paint(cr.get());
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 0.5);
    // The left half is lightened so that the blend over the background differs from one side to
    // the other.
    cairo_rectangle(cr.get(), 0, 0, w / 2, h);
    cairo_fill(cr.get());
    return s;
}

// Finds the largest difference in any byte of any pixel, reading the four 8-bit channels of each
// 32-bit pixel by shifts. The loop takes its size from a, so b must be at least as large.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
    int worst = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x) {
            auto p = gfxtest::pixel(a, x, y);
            auto q = gfxtest::pixel(b, x, y);
            for (int shift : {24, 16, 8, 0})
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return worst;
}

struct Case {
    double rotation;
    double scale;
    double alpha;
    bool clipped;
    bool grouped;
};

class AffineBlitCases : public ::testing::TestWithParam<Case> {};

TEST_P(AffineBlitCases, MatchesCairosBilinearPaint) {
    const Case& c = GetParam();
    auto image = sprite();
    Matrix m;
    // The transform combines a shift by the sprite's centre, the case's scale and rotation, and a
    // fractional offset, so the sampled points fall between source pixels.
    m.translate(-20, -15);
    m.scale(c.scale, c.scale);
    m.rotate(c.rotation);
    m.translate(50.3, 40.7);

    // Draws onto a fresh background each time, with the case's clip and group applied the same way
    // for both paths, so only the painting differs.
    auto draw = [&](bool ours) {
        auto target = background(100, 80);
        auto cr = gfxtest::makeContext(target.get());
        if (c.clipped) {
            cairo_rectangle(cr.get(), 30, 20, 45, 50);
            cairo_clip(cr.get());
        }
        if (c.grouped) cairo_push_group(cr.get());
        bool handled = false;
        if (ours) handled = AffineBlit::paint(cr.get(), image.get(), m, c.alpha);
        // paint must report that it handled every case here; on the cairo pass handled stays
        // false, which matches ours being false.
        EXPECT_EQ(handled, ours);
        if (!ours) {
            cairo_save(cr.get());
            cairo_matrix_t cm;
            // cairo's matrix takes the same six numbers in the same order, so the reference paint
            // uses the identical transform.
            cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
            cairo_set_matrix(cr.get(), &cm);
            cairo_set_source_surface(cr.get(), image.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
            cairo_paint_with_alpha(cr.get(), c.alpha);
            cairo_restore(cr.get());
        }
        if (c.grouped) {
            cairo_pop_group_to_source(cr.get());
            cairo_paint(cr.get());
        }
        // Releases the context so all drawing is finished before the surface is returned and
        // compared.
        cr.reset();
        return target;
    };
    auto ours = draw(true);
    auto cairos = draw(false);
    // Up to 3 per channel is allowed for rounding differences between the two bilinear paths.
    EXPECT_LE(largestDifference(ours.get(), cairos.get()), 3);
}

// Rotations include a negative angle, 90 and 180, with scales below and above 1, partial alpha,
// and clips and groups both alone and together.
INSTANTIATE_TEST_SUITE_P(Transforms, AffineBlitCases,
                         ::testing::Values(Case{30, 1, 1, false, false}, Case{-75, 1.7, 0.6, false, false},
                                           Case{180, 0.4, 1, false, false}, Case{12, 1.2, 0.35, true, false},
                                           Case{45, 1, 0.8, true, true}, Case{90, 2, 1, false, true}));

TEST(AffineBlit, LeavesSoftClipsAndOtherOperatorsToCairo) {
    auto image = sprite();
    auto target = background(60, 60);
    auto cr = gfxtest::makeContext(target.get());
    Matrix m;
    m.rotate(20);
    cairo_save(cr.get());
    // This clip starts at x = 0.5, off the pixel grid, so paint returns false; it does the same
    // under the DIFFERENCE operator.
    cairo_rectangle(cr.get(), 0.5, 0, 30, 30);
    cairo_clip(cr.get());
    EXPECT_FALSE(AffineBlit::paint(cr.get(), image.get(), m, 1));
    cairo_restore(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_DIFFERENCE);
    EXPECT_FALSE(AffineBlit::paint(cr.get(), image.get(), m, 1));
}

}  // namespace

// The blit's mix of four pixels, all channels worked at once, gives each
// channel exactly what mixing it alone gives: along the rows, then between
// them, each step rounded to the nearest.
TEST(AffineBlit, ItsMixGivesEachChannelWhatMixingItAloneGives) {
    // The reference mix of one channel moves w/256 of the way toward b and adds 128 to round to
    // the nearest; mixing 0 and 255 at w = 128 gives (255 * 128 + 128) >> 8 = 128.
    auto alone = [](unsigned a, unsigned b, unsigned w) { return (a * (256 - w) + b * w + 128) >> 8; };
    std::uint32_t state = 12345;
    auto next = [&state] {
        // A linear congruential generator with a fixed seed, so the same 200000 cases run every
        // time.
        state = state * 1664525u + 1013904223u;
        return state;
    };
    // Every weight at its ends and between, over pixels of every kind:
    // transparent, opaque, and channels at 0 and 255 side by side.
    const std::uint32_t edges[] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x00FF00FFu, 0xFF00FF00u, 0x80808080u};
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t p[4];
        // Every seventh case draws its pixels from the edge values, and the rest are random.
        for (auto& q : p) q = (i % 7 == 0) ? edges[next() % 6] : next();
        // Runs of one colour: along the rows, down the columns, and all four.
        if (i % 5 == 1) {
            p[1] = p[0];
            p[3] = p[2];
        } else if (i % 5 == 2) {
            p[2] = p[0];
            p[3] = p[1];
        } else if (i % 5 == 3) {
            p[1] = p[2] = p[3] = p[0];
        } else if (i % 5 == 4) {
            p[1] = p[2] = p[0];
        }
        // The first 1024 cases sweep wx through all 256 values four times while wy climbs by one
        // every four cases, so wy also covers 0 to 255; after that both weights are random.
        const unsigned wx = (i < 256 * 4) ? unsigned(i % 256) : next() % 256;
        const unsigned wy = (i < 256 * 4) ? unsigned((i / 4) % 256) : next() % 256;
        std::uint32_t expected = 0;
        // The expected value is worked channel by channel: each row's pair mixed by wx, then the
        // two results mixed by wy.
        for (int shift : {0, 8, 16, 24}) {
            auto channel = [&](std::uint32_t q) { return (q >> shift) & 0xFFu; };
            const unsigned top = alone(channel(p[0]), channel(p[1]), wx);
            const unsigned bottom = alone(channel(p[2]), channel(p[3]), wx);
            expected |= alone(top, bottom, wy) << shift;
        }
        // The assertion stops at the first mismatch and prints the four pixels in hex along with
        // the weights.
        ASSERT_EQ(AffineBlit::blend(p[0], p[1], p[2], p[3], wx, wy), expected)
            << std::hex << p[0] << " " << p[1] << " " << p[2] << " " << p[3] << std::dec << " at " << wx << ", " << wy;
    }
}

