/*
 * Opens the start-up error box in a real SDL window and checks its title, its text and layout, and
 * the pixels it draws. After two frames the window is read back: enough dark pixels must be
 * present, and the bottom-right corner must show the background colour. A Return key press is then
 * pushed into the SDL event queue, and runFrames, allowed up to 100 frames, must return 0.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/MessageBox.hpp"
#include "platform/gfx/GfxTestSupport.hpp"

using namespace platform;

namespace {

// The box the game shows when it cannot start, in a real window.
TEST(MessageBoxTest, ShowsItsMessageInAWindowOfItsOwnUntilAKey) {
    const char* display = std::getenv("DISPLAY");
    // Without DISPLAY the test is skipped rather than failed, since a window cannot be opened.
    if (!display || !*display) GTEST_SKIP() << "no X display (DISPLAY is unset); run the window tests under xvfb-run";
    app::MessageBox box("Quillory cannot start", "the asset folder \"/nowhere\" does not exist");
    SDL_Window* window = box.application().window().handle();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Quillory cannot start");
    EXPECT_NE(box.message().text().find("\"/nowhere\" does not exist"), std::string::npos);
    EXPECT_NE(box.message().text().find(app::MessageBox::CLOSE_HINT), std::string::npos);
    // The whole message shows, inside the window.
    EXPECT_LE(box.message().textHeight(), box.message().boxHeight());
    EXPECT_LE(box.message().y() + box.message().height(), app::MessageBox::HEIGHT);

    box.application().runFrames(2);
    gfxtest::Surface shown(box.application().window().readPixels(), &cairo_surface_destroy);
    ASSERT_TRUE(shown);
    int dark = 0;
    const int w = cairo_image_surface_get_width(shown.get());
    const int h = cairo_image_surface_get_height(shown.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dark += gfxtest::redOf(gfxtest::pixel(shown.get(), x, y)) < 0x80;
    EXPECT_GT(dark, 200) << "no text drawn";
    // Only the RGB bits of the corner pixel are compared; alpha is masked off.
    EXPECT_EQ(gfxtest::pixel(shown.get(), w - 1, h - 1) & 0xFFFFFF, app::MessageBox::BACKGROUND);

    // Both a key-down and a key-up are pushed, so the box sees a whole press of Return.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&e);
    }
    EXPECT_EQ(box.application().runFrames(100), 0);
}

}  // namespace
