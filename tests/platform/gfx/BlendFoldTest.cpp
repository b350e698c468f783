// A group of an image and another blended over it, folded into one image
// by mixing, must look as the group drawn by Cairo does.

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/BlendFold.hpp"

using platform::render::BlendFold;

namespace {

// A disc with a soft edge in `colour` on a transparent image.
gfxtest::Surface disc(int size, double r, double g, double b, double a) {
    auto s = gfxtest::makeSurface(size, size);
    auto cr = gfxtest::makeContext(s.get());
    cairo_set_source_rgba(cr.get(), r, g, b, a);
    cairo_arc(cr.get(), size / 2.0, size / 2.0, size / 2.0 - 1.5, 0, 6.2832);
    cairo_fill(cr.get());
    cairo_surface_flush(s.get());
    return s;
}

struct Case {
    cairo_operator_t op;
    double alpha;
};

class BlendFoldTest : public ::testing::TestWithParam<Case> {};

TEST_P(BlendFoldTest, MixesToWhatTheGroupBlendsTo) {
    const Case c = GetParam();
    auto base = disc(36, 0.8, 0.2, 0.25, 1);
    auto over = disc(30, 0.95, 0.9, 0.4, 0.9);
    // The group as Cairo draws it: the base, the other image blended over
    // it at the alpha, then the whole over a backdrop.
    auto drawn = gfxtest::makeSurface(60, 50);
    auto folded = gfxtest::makeSurface(60, 50);
    for (cairo_surface_t* target : {drawn.get(), folded.get()}) {
        auto cr = gfxtest::makeContext(target);
        cairo_set_source_rgb(cr.get(), 0.2, 0.5, 0.3);
        cairo_paint(cr.get());
    }
    {
        auto cr = gfxtest::makeContext(drawn.get());
        cairo_rectangle(cr.get(), 4, 3, 40, 40);
        cairo_clip(cr.get());
        cairo_push_group(cr.get());
        cairo_set_source_surface(cr.get(), base.get(), 5, 4);
        cairo_paint(cr.get());
        cairo_set_operator(cr.get(), c.op);
        cairo_set_source_surface(cr.get(), over.get(), 9, 6);
        cairo_paint_with_alpha(cr.get(), c.alpha);
        cairo_pop_group_to_source(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
        cairo_paint(cr.get());
    }
    BlendFold fold;
    BlendFold::Image out;
    ASSERT_TRUE(fold.fold({base.get(), 1, 5, 4}, {over.get(), 2, 9, 6}, c.op, c.alpha, {4, 3, 44, 43}, out));
    {
        auto cr = gfxtest::makeContext(folded.get());
        cairo_set_source_surface(cr.get(), out.image, out.x, out.y);
        cairo_paint(cr.get());
    }
    EXPECT_TRUE(gfxtest::sameSurfaces(drawn.get(), folded.get(), 1));
}

INSTANTIATE_TEST_SUITE_P(Blends, BlendFoldTest,
                         ::testing::Values(Case{CAIRO_OPERATOR_HARD_LIGHT, 0.05}, Case{CAIRO_OPERATOR_HARD_LIGHT, 0.5},
                                           Case{CAIRO_OPERATOR_HARD_LIGHT, 0.75}, Case{CAIRO_OPERATOR_MULTIPLY, 0.3},
                                           Case{CAIRO_OPERATOR_SCREEN, 0.6}, Case{CAIRO_OPERATOR_DIFFERENCE, 0.9}));

TEST(BlendFold, TheSameAlphaGivesTheSameImageAndAnotherANewOne) {
    auto base = disc(36, 0.8, 0.2, 0.25, 1);
    auto over = disc(30, 0.95, 0.9, 0.4, 0.9);
    BlendFold fold;
    BlendFold::Image first;
    BlendFold::Image again;
    BlendFold::Image other;
    const BlendFold::Box within{0, 0, 100, 100};
    ASSERT_TRUE(fold.fold({base.get(), 1, 5, 4}, {over.get(), 2, 9, 6}, CAIRO_OPERATOR_HARD_LIGHT, 0.4, within, first));
    ASSERT_TRUE(fold.fold({base.get(), 1, 5, 4}, {over.get(), 2, 9, 6}, CAIRO_OPERATOR_HARD_LIGHT, 0.4, within, again));
    EXPECT_EQ(again.source, first.source);
    // Moved as one, they fold the same way.
    ASSERT_TRUE(
        fold.fold({base.get(), 1, 15, 4}, {over.get(), 2, 19, 6}, CAIRO_OPERATOR_HARD_LIGHT, 0.5, within, other));
    EXPECT_NE(other.source, first.source);
    EXPECT_EQ(other.x, first.x + 10);
    // Plain source-over has a fast path of its own: nothing to fold.
    EXPECT_FALSE(fold.fold({base.get(), 1, 5, 4}, {over.get(), 2, 9, 6}, CAIRO_OPERATOR_OVER, 0.4, within, other));
}

}  // namespace

TEST(BlendFold, EveryByteIsTheMixOfTheBlendAtNoneAndAtFull) {
    auto base = disc(36, 0.8, 0.2, 0.25, 1);
    auto over = disc(30, 0.95, 0.9, 0.4, 0.9);
    BlendFold fold;
    // A crop whose bytes are no multiple of eight, so the last few are mixed
    // one at a time.
    const BlendFold::Box crop{4, 3, 40, 39};
    std::vector<cairo_surface_t*> kept;
    for (double alpha : {0.0, 1.0, 0.37, 0.81}) {
        BlendFold::Image out;
        ASSERT_TRUE(
            fold.fold({base.get(), 1, 5, 4}, {over.get(), 2, 9, 6}, CAIRO_OPERATOR_HARD_LIGHT, alpha, crop, out));
        kept.push_back(cairo_surface_reference(out.image));
    }
    const int h = cairo_image_surface_get_height(kept[0]);
    const std::size_t bytes = std::size_t(h) * std::size_t(cairo_image_surface_get_stride(kept[0]));
    ASSERT_NE(bytes % 8, 0u);
    const unsigned char* none = cairo_image_surface_get_data(kept[0]);
    const unsigned char* full = cairo_image_surface_get_data(kept[1]);
    for (int k : {2, 3}) {
        const double alpha = k == 2 ? 0.37 : 0.81;
        const int mask = int(alpha * 65535 + 0.5) >> 8;
        const unsigned t = unsigned((mask * 256 + 127) / 255);
        const unsigned char* mixed = cairo_image_surface_get_data(kept[std::size_t(k)]);
        for (std::size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(mixed[i], (none[i] * (256 - t) + full[i] * t + 128) >> 8) << "byte " << i << " alpha " << alpha;
    }
    for (cairo_surface_t* s : kept) cairo_surface_destroy(s);
}

// A pulse mixes anew every frame. An image a kept frame may still paint is
// never written again; the one before the last is, once nothing holds it,
// and then holds exactly what a new image would.
TEST(BlendFold, AnImageStillHeldIsNeverWrittenAgainAndOneLetGoIsMixedAfresh) {
    auto base = disc(36, 0.8, 0.2, 0.25, 1);
    auto over = disc(30, 0.95, 0.9, 0.4, 0.9);
    const BlendFold::Box crop{4, 3, 40, 39};
    auto mix = [&](BlendFold& fold, double alpha) {
        BlendFold::Image out;
        EXPECT_TRUE(
            fold.fold({base.get(), 1, 5, 4}, {over.get(), 2, 9, 6}, CAIRO_OPERATOR_HARD_LIGHT, alpha, crop, out));
        return out;
    };
    auto bytesOf = [](cairo_surface_t* s) {
        const unsigned char* p = cairo_image_surface_get_data(s);
        return std::vector<unsigned char>(
            p, p + std::size_t(cairo_image_surface_get_height(s)) * std::size_t(cairo_image_surface_get_stride(s)));
    };
    // What each alpha mixes to in a fold that never had an image before.
    auto fresh = [&](double alpha) {
        BlendFold fold;
        return bytesOf(mix(fold, alpha).image);
    };

    BlendFold fold;
    // Held, as the last frame's paint list holds what it painted.
    cairo_surface_t* held = cairo_surface_reference(mix(fold, 0.2).image);
    const auto heldBytes = bytesOf(held);
    std::vector<std::uint64_t> sources;
    for (double alpha : {0.45, 0.7, 0.9, 0.33}) {
        BlendFold::Image out = mix(fold, alpha);
        EXPECT_NE(out.image, held);
        EXPECT_EQ(bytesOf(out.image), fresh(alpha)) << "alpha " << alpha;
        sources.push_back(out.source);
    }
    EXPECT_EQ(bytesOf(held), heldBytes);
    // Every mix is named anew, written afresh or not.
    for (std::size_t i = 1; i < sources.size(); ++i) EXPECT_NE(sources[i], sources[i - 1]);
    // Let go, the images take turns instead of being made anew.
    BlendFold::Image a = mix(fold, 0.1);
    BlendFold::Image b = mix(fold, 0.6);
    BlendFold::Image c = mix(fold, 0.25);
    EXPECT_NE(a.image, b.image);
    EXPECT_EQ(c.image, a.image);
    EXPECT_EQ(bytesOf(c.image), fresh(0.25));
    cairo_surface_destroy(held);
}
