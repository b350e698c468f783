// The check every picture a test writes goes through.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "platform/app/PngFile.hpp"
#include "platform/gfx/GfxTestSupport.hpp"

namespace {

// Draws an 8 x 6 picture, white all over or with one red pixel at (3, 2) when dotted, and writes
// it as a PNG under the test pictures' folder. A failed write is only a non-fatal failure, so the
// path is returned either way.
std::string pictureOf(const std::string& name, bool dotted) {
    auto surface = gfxtest::makeSurface(8, 6);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (dotted) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 3, 2, 1, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const auto file = test_pictures::path("picture-check/" + name);
    EXPECT_TRUE(platform::app::PngFile::write(surface.get(), file));
    return file;
}

TEST(PictureCheck, APictureMustHaveItsSizeAndNotBeBlank) {
    const auto dotted = pictureOf("dotted.png", true);
    const auto blank = pictureOf("blank.png", false);
    test_pictures::expectPicture(dotted, 8, 6);
    // The all-white picture must fail the check without stopping the test, and the message must
    // name the file.
    EXPECT_NONFATAL_FAILURE(test_pictures::expectPicture(blank, 8, 6), "blank.png is blank");
    // A width of 9 against the 8 written fails without stopping, and the message shows the 9 that
    // was expected.
    EXPECT_NONFATAL_FAILURE(test_pictures::expectPicture(dotted, 9, 6), "Which is: 9");
    // A file that was never written stops the check with a fatal failure naming it.
    EXPECT_FATAL_FAILURE(test_pictures::expectPicture(test_pictures::path("picture-check/none.png"), 8, 6), "none.png");
    // Into the build folder, whatever folder the test runs in.
    EXPECT_EQ(dotted.rfind(test_pictures::folder().string(), 0), 0u);
    // The folder sits beside the test binary, which is found through /proc/self/exe.
    EXPECT_EQ(test_pictures::folder().parent_path(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
