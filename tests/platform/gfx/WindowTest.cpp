#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// Last: its macros (None, Bool...) would clash with names above.
#include <X11/Xlib.h>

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

// A present that fails (SDL could not send the window's pixels to the
// display) leaves that frame's changes off the display; the frames after it
// change other places only, so unless the next present sends the whole
// frame the display keeps the failed frame's gap for good.
TEST_F(WindowTest, InSoftwareAPresentThatFailsIsFollowedByAWholeOne) {
    PrivateDisplay display;
    app::Application application(softwareWindow());
    ASSERT_FALSE(application.window().accelerated());
    application.stage().addChild(gfxtest::rect(0, 0, 320, 200, 0x2060A0));
    auto left = gfxtest::rect(0, 0, 20, 20, 0xFF0000);
    auto right = gfxtest::rect(0, 0, 20, 20, 0x00FF00);
    left->setX(20);
    right->setX(260);
    application.stage().addChild(left);
    application.stage().addChild(right);
    const auto shownRight = [&] {
        gfxtest::Surface shown(app::x11::windowPixels(application.window().handle()), &cairo_surface_destroy);
        return shown && differingShare(shown.get(), application.renderer().frame(), 0) == 0;
    };
    // Until the server has mapped the window what is sent to it is lost.
    for (int i = 0; i < 150; ++i) {
        application.runFrames(1);
        if (shownRight()) break;
    }
    ASSERT_TRUE(shownRight()) << "the first frame";

    for (const bool thenStill : {false, true}) {
        SCOPED_TRACE(thenStill ? "nothing moves after it" : "another place moves after it");
        left->setY(left->y() + 60);
        app::Window::setPresentFault([] { return true; });
        application.runFrames(1);
        app::Window::setPresentFault(nullptr);
        EXPECT_TRUE(application.window().wantsWholeFrame());
        if (!thenStill) right->setY(right->y() + 60);
        application.runFrames(1);
        EXPECT_FALSE(application.window().wantsWholeFrame());
        EXPECT_TRUE(shownRight());
    }
}

// Another client of the X server, as a second program would be: it lays a
// window of its own over the game's and takes it away again. Xlib is looked
// up at run time in the library SDL has loaded, as the game does.
class OtherClient {
public:
    OtherClient() {
        void* library = SDL_LoadObject("libX11.so.6");
        if (!library) return;
        open_ = reinterpret_cast<OpenDisplay>(SDL_LoadFunction(library, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseDisplay>(SDL_LoadFunction(library, "XCloseDisplay"));
        create_ = reinterpret_cast<CreateSimpleWindow>(SDL_LoadFunction(library, "XCreateSimpleWindow"));
        map_ = reinterpret_cast<WindowCall>(SDL_LoadFunction(library, "XMapRaised"));
        unmap_ = reinterpret_cast<WindowCall>(SDL_LoadFunction(library, "XUnmapWindow"));
        destroy_ = reinterpret_cast<WindowCall>(SDL_LoadFunction(library, "XDestroyWindow"));
        sync_ = reinterpret_cast<Sync>(SDL_LoadFunction(library, "XSync"));
        if (open_ && close_ && create_ && map_ && unmap_ && destroy_ && sync_) display_ = open_(nullptr);
    }
    ~OtherClient() {
        if (display_) close_(display_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool ready() const { return display_ != nullptr; }
    // A window of one colour at screen pixels (x, y), shown above all others
    // and taken away again once the server has drawn it.
    void coverAndUncover(int x, int y, int width, int height, unsigned long colour) {
        ::Window cover =
            create_(display_, DefaultRootWindow(display_), x, y, unsigned(width), unsigned(height), 0, 0, colour);
        map_(display_, cover);
        sync_(display_, False);
        unmap_(display_, cover);
        destroy_(display_, cover);
        sync_(display_, False);
    }

private:
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using CreateSimpleWindow = ::Window (*)(Display*, ::Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                            unsigned long);
    using WindowCall = int (*)(Display*, ::Window);
    using Sync = int (*)(Display*, Bool);

    OpenDisplay open_ = nullptr;
    CloseDisplay close_ = nullptr;
    CreateSimpleWindow create_ = nullptr;
    WindowCall map_ = nullptr;
    WindowCall unmap_ = nullptr;
    WindowCall destroy_ = nullptr;
    Sync sync_ = nullptr;
    Display* display_ = nullptr;
};

// Whenever the window system asks for the window again, the next frame sent
// covers the whole window, also while something on the stage moves and so
// gets drawn anyway: the window system has left other pixels (another
// window's, the screen's backdrop) or a new, empty surface there, and the
// parts that moved are only a small share of what is to be drawn again. In
// software, and through SDL's renderer as with a GPU (SDL's own software
// renderer stands in for one here).
TEST_F(WindowTest, WhatTheWindowSystemAsksForAgainIsSentWholeWhileTheStageMoves) {
    PrivateDisplay display;
    OtherClient other;
    ASSERT_TRUE(other.ready());
    for (bool throughRenderer : {false, true}) {
        SCOPED_TRACE(throughRenderer ? "through the renderer" : "in software");
        if (throughRenderer) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        app::WindowSettings settings = softwareWindow();
        settings.hardware = throughRenderer;
        app::Application application(settings);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        ASSERT_EQ(application.window().accelerated(), throughRenderer);
        SDL_Window* window = application.window().handle();
        application.stage().addChild(gfxtest::rect(0, 0, 320, 200, 0x2060A0));
        application.stage().addChild(gfxtest::rect(200, 120, 60, 40, 0xE0C020));
        auto box = gfxtest::rect(0, 0, 20, 20, 0xFF0000);
        box->setY(30);
        application.stage().addChild(box);
        bool moving = false;
        int step = 0;
        application.stage().addEventListener(events::Event::ENTER_FRAME, [&](events::Event&) {
            if (moving) box->setX(10 + 7 * (++step % 30));
        });
        // How far what the X server holds of the window is from the last
        // frame: the share of its pixels that differ, 1 while the sizes
        // differ.
        auto distance = [&]() {
            gfxtest::Surface shown(app::x11::windowPixels(window), &cairo_surface_destroy);
            cairo_surface_t* frame = application.renderer().frame();
            if (!shown || !frame ||
                cairo_image_surface_get_width(shown.get()) != cairo_image_surface_get_width(frame) ||
                cairo_image_surface_get_height(shown.get()) != cairo_image_surface_get_height(frame))
                return 1.0;
            return differingShare(shown.get(), frame, 0);
        };

        struct Case {
            const char* what;
            std::function<void()> disturb;
        };
        const Case cases[] = {
            {"another window laid over it and taken away",
             [&] {
                 int x = 0;
                 int y = 0;
                 SDL_GetWindowPosition(window, &x, &y);
                 other.coverAndUncover(x + 40, y + 30, 200, 120, 0x00FF00);
             }},
            {"hidden and shown again",
             [&] {
                 SDL_HideWindow(window);
                 SDL_ShowWindow(window);
             }},
            {"made smaller and given its size back",
             [&] {
                 SDL_SetWindowSize(window, 160, 100);
                 SDL_SetWindowSize(window, 320, 200);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A still stage first, shown whole once the server has mapped
            // the window (until then what is sent to it is lost) and
            // whatever the case before left.
            moving = false;
            for (int i = 0; i < 150 && distance() != 0; ++i) {
                application.runFrames(1);
                application.window().presentAgain();
            }
            ASSERT_EQ(distance(), 0);
            moving = true;
            application.runFrames(2);
            ASSERT_EQ(distance(), 0);

            c.disturb();
            ASSERT_GT(distance(), 0) << "the window system left nothing to draw again";
            // The window system's word comes in at the next frame or so;
            // the box moves at each.
            for (int i = 0; i < 10 && distance() != 0; ++i) {
                application.runFrames(1);
                ASSERT_FALSE(application.renderer().redrawn().empty());
            }
            EXPECT_EQ(distance(), 0);
        }
    }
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
