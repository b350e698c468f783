#pragma once

// Pictures the tests write for a person to look at. They go into the build
// folder (pictures/ beside the test program, or where QUILLORY_PICTURES
// points), never into the source tree, whatever folder the tests run in;
// and each is read back and checked, so a picture that came out empty or
// of the wrong size fails its test.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/HeadlessDriver.hpp"

namespace test_pictures {

inline std::filesystem::path folder() {
    if (const char* chosen = std::getenv("QUILLORY_PICTURES"); chosen && *chosen) return chosen;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pictures";
}

// The file for the picture `name` (which may hold folders), its folder made.
inline std::string path(const std::string& name) {
    const auto file = folder() / name;
    std::filesystem::create_directories(file.parent_path());
    return file.string();
}

// The PNG file holds a picture of width x height that is not blank: at
// least two different colours.
inline void expectPicture(const std::string& file, int width, int height) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> picture(
        cairo_image_surface_create_from_png(file.c_str()), &cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS) << file;
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), width) << file;
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), height) << file;
    cairo_surface_flush(picture.get());
    const unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    const auto first = *reinterpret_cast<const std::uint32_t*>(data);
    for (int y = 0; y < cairo_image_surface_get_height(picture.get()); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(picture.get()); ++x) {
            if (row[x] != first) return;
        }
    }
    ADD_FAILURE() << file << " is blank";
}

// Writes what the driver shows now as the picture `name`, and checks the
// file: the driver's size, not blank. Gives the file.
inline std::string write(platform::app::HeadlessDriver& driver, const std::string& name) {
    const std::string file = path(name);
    cairo_surface_t* frame = driver.frame();
    EXPECT_TRUE(driver.writePng(file)) << file;
    expectPicture(file, cairo_image_surface_get_width(frame), cairo_image_surface_get_height(frame));
    return file;
}

}  // namespace test_pictures
