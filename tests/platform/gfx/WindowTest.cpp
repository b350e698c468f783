#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.hpp"
#include "platform/app/HeadlessDriver.hpp"
#include "platform/app/X11Window.hpp"
#include "platform/display/Shape.hpp"
#include "platform/events/Event.hpp"
#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/gfx/TestScene.hpp"
#include "platform/text/PangoTextEngine.hpp"

using namespace platform;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display (DISPLAY is unset); run the window tests under xvfb-run";
    }
};

// Share of pixels whose colour differs by more than `tolerance` in any channel.
double differingShare(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    int w = cairo_image_surface_get_width(a);
    int h = cairo_image_surface_get_height(a);
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = gfxtest::pixel(a, x, y);
            std::uint32_t q = gfxtest::pixel(b, x, y);
            int d = std::max({std::abs(gfxtest::redOf(p) - gfxtest::redOf(q)),
                              std::abs(gfxtest::greenOf(p) - gfxtest::greenOf(q)),
                              std::abs(gfxtest::blueOf(p) - gfxtest::blueOf(q))});
            if (d > tolerance) ++differing;
        }
    return double(differing) / (double(w) * h);
}

TEST_F(WindowTest, OpensTheGameWindowAndShowsWhatTheHeadlessDriverDraws) {
    app::Application application;
    SDL_Window* window = application.window().handle();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 900);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Quillory");
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(application.stage().stageWidth(), 1200);
    EXPECT_EQ(application.stage().stageHeight(), 900);

    // White before the first frame.
    gfxtest::Surface blank(application.window().readPixels(), &cairo_surface_destroy);
    ASSERT_TRUE(blank);
    EXPECT_EQ(gfxtest::pixel(blank.get(), 600, 450) & 0xFFFFFF, 0xFFFFFFu);

    ASSERT_TRUE(application.textEngine()->addFontFile(gfxtest::fontFile()));
    gfxtest::buildTestScene(application.stage());
    long presented = 0;
    application.onFramePresented = [&](long frame) { presented = frame; };
    application.runFrames(3);
    // The first frame is shown; the next two change nothing and are not redrawn.
    EXPECT_EQ(presented, 1);
    gfxtest::Surface shot(application.window().readPixels(), &cairo_surface_destroy);
    ASSERT_TRUE(shot);
    ASSERT_EQ(cairo_image_surface_get_width(shot.get()), 1200);
    ASSERT_EQ(cairo_image_surface_get_height(shot.get()), 900);

    app::HeadlessDriver driver(1200, 900);
    ASSERT_TRUE(driver.textEngine()->addFontFile(gfxtest::fontFile()));
    gfxtest::buildTestScene(driver.stage());
    driver.steps(3);
    cairo_surface_t* frame = driver.frame();

    EXPECT_LT(differingShare(shot.get(), frame, 8), 0.001);
    // The scene really is on screen: backdrop, panel and art.
    EXPECT_EQ(gfxtest::pixel(shot.get(), 20, 880) & 0xFFFFFF, 0x203040u);
    EXPECT_NE(gfxtest::pixel(shot.get(), 400, 250) & 0xFFFFFF, 0x203040u);
}

// A small window drawn in software.
app::WindowSettings softwareWindow() {
    app::WindowSettings settings;
    settings.hardware = false;
    settings.width = 320;
    settings.height = 200;
    return settings;
}

TEST_F(WindowTest, DrawsInSoftwareWhenNoAccelerationIsWanted) {
    app::Application application(softwareWindow());
    EXPECT_FALSE(application.window().accelerated());
    auto box = std::make_shared<display::Shape>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(10, 10, 50, 50);
    application.stage().addChild(box);
    application.runFrames(2);
    gfxtest::Surface shot(application.window().readPixels(), &cairo_surface_destroy);
    ASSERT_TRUE(shot);
    EXPECT_EQ(gfxtest::pixel(shot.get(), 30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(gfxtest::pixel(shot.get(), 200, 100) & 0xFFFFFF, 0xFFFFFFu);
}

// Drawn in software, each frame copies only the parts that changed to the
// window, which must still show every frame whole: the box where it is now
// and nowhere else, the rest as it was.
TEST_F(WindowTest, InSoftwareOnlyWhatChangedIsCopiedAndTheWindowShowsTheWholeFrame) {
    app::Application application(softwareWindow());
    ASSERT_FALSE(application.window().accelerated());
    application.stage().addChild(gfxtest::rect(0, 0, 320, 200, 0x2060A0));
    application.stage().addChild(gfxtest::rect(200, 120, 60, 40, 0xE0C020));
    auto box = gfxtest::rect(0, 0, 30, 30, 0xFF0000);
    box->setY(20);
    application.stage().addChild(box);
    for (int i = 0; i < 5; ++i) {
        box->setX(10 + 45 * i);
        application.runFrames(1);
        // After the first frame only the box's old and new places are drawn again.
        ASSERT_FALSE(application.renderer().redrawn().empty());
        if (i > 0) {
            EXPECT_LT(application.renderer().redrawn()[0].width, 320);
        }
        gfxtest::Surface shot(application.window().readPixels(), &cairo_surface_destroy);
        ASSERT_TRUE(shot);
        EXPECT_EQ(differingShare(shot.get(), application.renderer().frame(), 0), 0) << "frame " << i;
    }
}

// An X server of the test's own, so that no other test's window covers the
// one whose pixels are read back from the server: started when this process
// has not opened the video system yet (ctest runs each test alone in its
// process), else the display already in use serves.
class PrivateDisplay {
public:
    PrivateDisplay() {
        if (SDL_WasInit(SDL_INIT_VIDEO)) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (pid_ > 0 && !number.empty()) {
            const char* old = std::getenv("DISPLAY");
            if (old) previous_ = old;
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
        }
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        if (!previous_.empty()) ::setenv("DISPLAY", previous_.c_str(), 1);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

private:
    pid_t pid_ = -1;
    std::string previous_;
};

// In software only the parts that changed are sent to the display, each
// where it belongs: after frames that each change a few separate places,
// and after the window was covered and shown again, the X server holds
// exactly the frame.
TEST_F(WindowTest, InSoftwareTheDisplayHoldsEveryFrameWhole) {
    PrivateDisplay display;
    app::Application application(softwareWindow());
    ASSERT_FALSE(application.window().accelerated());
    application.stage().addChild(gfxtest::rect(0, 0, 320, 200, 0x2060A0));
    std::vector<std::shared_ptr<display::Shape>> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(gfxtest::rect(0, 0, 20, 20, 0xFF0000u >> (8 * i)));
        boxes.back()->setX(20 + 100 * i);
        boxes.back()->setY(20);
        application.stage().addChild(boxes.back());
    }
    auto check = [&](const char* when) {
        gfxtest::Surface shown(app::x11::windowPixels(application.window().handle()), &cairo_surface_destroy);
        ASSERT_TRUE(shown) << when;
        EXPECT_EQ(differingShare(shown.get(), application.renderer().frame(), 0), 0) << when;
    };
    // Until the server has mapped the window what is sent to it is lost, and
    // the window is drawn again when it shows.
    for (int i = 0; i < 150; ++i) {
        application.runFrames(1);
        gfxtest::Surface shown(app::x11::windowPixels(application.window().handle()), &cairo_surface_destroy);
        if (shown && differingShare(shown.get(), application.renderer().frame(), 0) == 0) break;
    }
    check("first frame");
    for (int step = 1; step <= 4; ++step) {
        // Three places far apart move at once: three parts, each sent.
        for (auto& box : boxes) box->setY(20 + 35 * step);
        application.runFrames(1);
        ASSERT_GE(application.renderer().redrawn().size(), 2u);
        check("after a move");
    }
    application.window().presentAgain();
    check("shown again");
}

TEST_F(WindowTest, FullScreenGoesOnAndOffWithAResizeEachTime) {
    app::Application application;
    int resizes = 0;
    application.stage().addEventListener(events::Event::RESIZE, [&](events::Event&) { ++resizes; });
    application.stage().setDisplayState(display::StageDisplayState::FULL_SCREEN);
    application.runFrames(5);
    EXPECT_TRUE(application.window().fullscreen());
    EXPECT_GE(resizes, 1);
    int afterOn = resizes;
    application.stage().setDisplayState(display::StageDisplayState::NORMAL);
    application.runFrames(5);
    EXPECT_FALSE(application.window().fullscreen());
    EXPECT_GT(resizes, afterOn);
}

// The stage is sized by what SDL reports, and SDL reports a full-screen
// switch as done as soon as it has asked for it. Under xvfb-run no window
// manager runs, so nobody carries the switch out unless the window does.
TEST_F(WindowTest, FullScreenOnAndOffLeavesTheStageAtTheWindowsRealSize) {
    app::Application application;
    SDL_Window* window = application.window().handle();
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen), 0);
    auto expectStageAt = [&](int width, int height, const char* when) {
        SCOPED_TRACE(when);
        int realWidth = 0;
        int realHeight = 0;
        ASSERT_TRUE(app::x11::windowSize(window, realWidth, realHeight));
        EXPECT_EQ(realWidth, width);
        EXPECT_EQ(realHeight, height);
        EXPECT_EQ(application.stage().stageWidth(), realWidth);
        EXPECT_EQ(application.stage().stageHeight(), realHeight);
        EXPECT_EQ(cairo_image_surface_get_width(application.renderer().frame()), realWidth);
        EXPECT_EQ(cairo_image_surface_get_height(application.renderer().frame()), realHeight);
    };
    application.runFrames(2);
    expectStageAt(1200, 900, "at the start");
    for (int round = 0; round < 2; ++round) {
        application.stage().setDisplayState(display::StageDisplayState::FULL_SCREEN);
        application.runFrames(3);
        expectStageAt(screen.w, screen.h, "full screen");
        application.stage().setDisplayState(display::StageDisplayState::NORMAL);
        application.runFrames(3);
        expectStageAt(1200, 900, "back in the window");
    }
}

TEST_F(WindowTest, ExitAndClosingTheWindowEndTheLoopWithStatusZero) {
    app::Application application;
    int frames = 0;
    application.stage().addEventListener(events::Event::ENTER_FRAME, [&](events::Event&) {
        if (++frames == 3) application.exit(0);
    });
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(frames, 3);

    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(application.runFrames(100), 0);
    EXPECT_EQ(frames, 3);
}

}  // namespace
