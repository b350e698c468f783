/*
 * Tests the application layer around the stage: TopLevel's handling of escaping errors, the
 * mapping of SDL keys to classic key codes, and HeadlessDriver, which runs a stage without a
 * window. The driver registers itself as the current Host and steps a fake clock through frames.
 * It injects clicks and keys, records display-state requests, resizes and exits, and writes the
 * rendered stage to a PNG file, which must come out byte for byte the same on every run. PngFile's
 * report of a failed write is checked separately.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/app/HeadlessDriver.hpp"
#include "platform/app/Host.hpp"
#include "platform/app/KeyCodes.hpp"
#include "platform/app/PngFile.hpp"
#include "platform/app/TopLevel.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/Event.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/gfx/TestScene.hpp"
#include "platform/text/PangoTextEngine.hpp"

using namespace platform;
using app::HeadlessDriver;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process id in the name keeps test runs at the same time from writing to the same file.
std::filesystem::path tempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("quillory-gfx-" + std::to_string(::getpid()) + "-" + name);
}

TEST(TopLevel, AnEscapingErrorPrintsItAndEndsWithStatus255) {
    testing::internal::CaptureStdout();
    // A thrown std::exception prints its message after "Error : " on stdout and gives status 255.
    // Anything else that is thrown prints a fixed text, and a normal return passes its value
    // through.
    int status = app::TopLevel::run([]() -> int { throw std::runtime_error("Invalid level set"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : Invalid level set\n");
    EXPECT_EQ(status, 255);
    testing::internal::CaptureStdout();
    status = app::TopLevel::run([]() -> int { throw 42; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : unknown failure\n");
    EXPECT_EQ(status, 255);
    EXPECT_EQ(app::TopLevel::run([] { return 0; }), 0);
}

TEST(KeyCodes, UseTheClassicNumbering) {
    struct Case {
        SDL_Keycode key;
        unsigned code;
    } cases[] = {{SDLK_f, 70},   {SDLK_a, 65},      {SDLK_z, 90},      {SDLK_ESCAPE, 27}, {SDLK_0, 48},
                 {SDLK_9, 57},   {SDLK_SPACE, 32},  {SDLK_RETURN, 13}, {SDLK_LEFT, 37},   {SDLK_DOWN, 40},
                 {SDLK_F1, 112}, {SDLK_LSHIFT, 16}, {SDLK_UNKNOWN, 0}};
    // Letters and digits map to their uppercase ASCII codes, and an unknown key maps to 0.
    for (const Case& c : cases) EXPECT_EQ(app::KeyCodes::fromSdl(c.key), c.code) << c.key;
}

TEST(HeadlessDriver, StepsTheFakeClockThroughTheFrameOrder) {
    HeadlessDriver driver(800, 600);
    EXPECT_EQ(app::Host::current(), &driver);
    int frames = 0;
    driver.stage().addEventListener(events::Event::ENTER_FRAME, [&](events::Event&) { ++frames; });
    // Three default steps and one of 0.5 s give four frames. now reaches 0.6, so the three default
    // steps took 0.1 s together, and elapsed reports only the last step.
    driver.steps(3);
    driver.step(0.5);
    EXPECT_EQ(frames, 4);
    EXPECT_NEAR(driver.stage().clock()->now(), 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(driver.stage().clock()->elapsed(), 0.5);
}

TEST(HeadlessDriver, InjectedPointerAndKeysReachTheStage) {
    HeadlessDriver driver(400, 300);
    auto button = std::make_shared<display::Sprite>();
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 50, 50);
    button->setX(100);
    button->setY(100);
    driver.stage().addChild(button);
    double clickX = -1;
    button->addEventListener(events::MouseEvent::CLICK,
                             [&](events::Event& e) { clickX = static_cast<events::MouseEvent&>(e).stageX; });
    unsigned key = 0;
    driver.stage().addEventListener(events::KeyboardEvent::KEY_DOWN,
                                    [&](events::Event& e) { key = static_cast<events::KeyboardEvent&>(e).keyCode; });
    // The click at (120, 130) lands inside the 50 by 50 square at (100, 100), and the listener
    // receives the stage x unchanged.
    driver.click(120, 130);
    driver.pressKey(70);
    EXPECT_DOUBLE_EQ(clickX, 120);
    EXPECT_EQ(key, 70u);
}

TEST(HeadlessDriver, FullScreenRequestsAreRecordedAndAnsweredWithResize) {
    HeadlessDriver driver(1200, 900);
    // The screen is wider than the window, so full screen reports the screen size, and leaving it
    // reports the window size again.
    driver.setScreenSize(1600, 900);
    std::vector<std::pair<int, int>> sizes;
    driver.stage().addEventListener(events::Event::RESIZE, [&](events::Event&) {
        sizes.emplace_back(driver.stage().stageWidth(), driver.stage().stageHeight());
    });
    driver.stage().setDisplayState(display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    driver.step();
    driver.stage().setDisplayState(display::StageDisplayState::NORMAL);
    driver.step();
    // Even a window of zero size still gets a resize event.
    driver.resizeWindow(0, 0);  // minimised
    driver.step();
    // Only the two display-state changes are recorded as requests, not the resize.
    ASSERT_EQ(driver.displayStateRequests().size(), 2u);
    EXPECT_EQ(driver.displayStateRequests()[0], display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    std::vector<std::pair<int, int>> expected{{1600, 900}, {1200, 900}, {0, 0}};
    EXPECT_EQ(sizes, expected);
    EXPECT_TRUE(driver.render());
}

TEST(HeadlessDriver, ExitThroughTheHostIsRecorded) {
    HeadlessDriver driver;
    app::Host::current()->exit(0);
    EXPECT_TRUE(driver.exited());
    EXPECT_EQ(driver.exitStatus(), 0);
}

// The scene is built twice from scratch with the same font and two frames each. The PNG bytes must
// be identical, and over 1000 bytes long so that an empty image cannot pass.
TEST(HeadlessDriver, WritesTheSameBytesForTheSameStage) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        HeadlessDriver driver;
        ASSERT_TRUE(driver.textEngine()->addFontFile(gfxtest::fontFile()));
        gfxtest::buildTestScene(driver.stage());
        driver.steps(2);
        auto path = tempPath("scene.png");
        ASSERT_TRUE(driver.writePng(path.string()));
        std::string bytes = readFile(path);
        std::filesystem::remove(path);
        ASSERT_GT(bytes.size(), 1000u);
        if (run == 0) {
            first = bytes;
        } else {
            EXPECT_TRUE(bytes == first);
        }
    }
}

TEST(PngFile, ReportsAFileThatCannotBeWritten) {
    auto surface = gfxtest::makeSurface(4, 4);
    testing::internal::CaptureStderr();
    // Writing into a directory that does not exist returns false and names the path on stderr.
    EXPECT_FALSE(app::PngFile::write(surface.get(), "/nonexistent-dir/x.png"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
