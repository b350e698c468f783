// The game in a real window, under an X server (the tests run under
// xvfb-run). Skipped when there is no display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Pictures.hpp"
#include "app/ProgramRun.hpp"
#include "gui/GameTestSupport.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/PngFile.hpp"

using game_test::FreshRun;
using game_test::RecordingSoundOutput;
using platform::display::StageDisplayState;
using platform::storage::Value;
using program_run::buildDir;
using program_run::endsWithin;
using program_run::Finished;
using program_run::gameEnvironment;
using program_run::output;
using program_run::pointers;
using program_run::runProgram;
using velmora::VelmoraMain;
using velmora::external::Storage;

namespace {

class GameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display (DISPLAY is unset); run the window tests under xvfb-run";
    }
};

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

void pushKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
}

}  // namespace

// The built program opens its window, and closing it ends the game normally.
TEST_F(GameWindowTest, TheProgramOpensItsWindow) {
    const auto program = buildDir() / "quillory";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    quillory_test::ScopedDataHome home;

    auto env = gameEnvironment();
    auto envp = pointers(env);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    // Other tests open windows of the same title at the same time: only the
    // one whose owner is this process counts. The wait is measured in time,
    // not in looks, so a machine busy with other tests gets the same minute.
    bool found = false;
    std::string tree;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!found && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        tree = output({"xwininfo", "-root", "-tree"});
        std::istringstream lines(tree);
        for (std::string line; std::getline(lines, line) && !found;) {
            if (line.find("\"Quillory\"") == std::string::npos || line.find("1200x900") == std::string::npos) continue;
            std::istringstream fields(line);
            std::string id;
            fields >> id;
            const std::string owner = output({"xprop", "-id", id, "_NET_WM_PID"});
            found = owner.find("= " + std::to_string(pid)) != std::string::npos;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the game ended at start with status " << status;
    }
    EXPECT_TRUE(found) << tree;

    // A window manager's close ends the game the same way. A game that does
    // not end is stopped, so the test fails here instead of holding the run.
    kill(pid, SIGTERM);
    int status = -1;
    if (!endsWithin(pid, std::chrono::seconds(30), status)) FAIL() << "the game did not end within 30 s of SIGTERM";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The start wrote the screen setting.
    FreshRun::newRunOfStore();
    Value screen = Storage::stringToObject(Storage::getData("options").get("screen").asText(), Value());
    EXPECT_TRUE(screen.isRecord());
    EXPECT_FALSE(screen.get("fullscreen").asBool());
    FreshRun::newRunOfStore();
}

// The main menu letterboxed in a wide window, then F and Escape.
TEST_F(GameWindowTest, MainMenuLetterboxedInAWideWindow) {
    quillory_test::ScopedDataHome home;
    FreshRun::newRunOfStore();
    platform::app::WindowSettings settings;
    settings.width = 1600;
    settings.height = 900;
    platform::app::Application application(settings);
    VelmoraMain::main(std::make_shared<RecordingSoundOutput>());
    long presented = 0;
    application.onFramePresented = [&](long frame) { presented = frame; };
    application.runFrames(3);
    ASSERT_GE(presented, 1);
    EXPECT_DOUBLE_EQ(VelmoraMain::instance->xo, 200);

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> shot(application.window().readPixels(),
                                                                            &cairo_surface_destroy);
    ASSERT_TRUE(shot);
    ASSERT_EQ(cairo_image_surface_get_width(shot.get()), 1600);
    ASSERT_EQ(cairo_image_surface_get_height(shot.get()), 900);
    const auto png = test_pictures::path("main_menu_1600x900.png");
    ASSERT_TRUE(platform::app::PngFile::write(shot.get(), png));

    // Black bars left and right, the backdrop between them.
    for (int y : {10, 450, 890}) {
        EXPECT_EQ(pixel(shot.get(), 100, y), 0u) << y;
        EXPECT_EQ(pixel(shot.get(), 1500, y), 0u) << y;
        EXPECT_NE(pixel(shot.get(), 210, y), 0u) << y;
        EXPECT_NE(pixel(shot.get(), 210, y), 0xFFFFFFu) << y;
    }
    EXPECT_EQ(pixel(shot.get(), 199, 450), 0u);
    EXPECT_NE(pixel(shot.get(), 201, 450), 0u);
    // The scene's name, drawn dark in the middle of the design area.
    int dark = 0;
    for (int y = 420; y < 480; ++y) {
        for (int x = 650; x < 950; ++x) {
            const auto p = pixel(shot.get(), x, y);
            if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) ++dark;
        }
    }
    EXPECT_GT(dark, 300);

    // F: full screen, stored; F again: back to the window.
    pushKey(SDLK_f);
    application.runFrames(5);
    EXPECT_EQ(application.stage().displayState(), StageDisplayState::FULL_SCREEN);
    EXPECT_TRUE(application.window().fullscreen());
    FreshRun::newRunOfStore();
    EXPECT_TRUE(Storage::stringToObject(Storage::getData("options").get("screen").asText(), Value())
                    .get("fullscreen")
                    .asBool());
    pushKey(SDLK_f);
    application.runFrames(5);
    EXPECT_EQ(application.stage().displayState(), StageDisplayState::NORMAL);
    EXPECT_FALSE(application.window().fullscreen());

    // Escape on the main menu leaves the game, normally.
    int frames = 0;
    auto counter =
        application.stage().listen(platform::events::Event::ENTER_FRAME, [&](platform::events::Event&) { ++frames; });
    pushKey(SDLK_ESCAPE);
    const int status = application.runFrames(30);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 0) << "the loop ends in the frame that took the key";

    VelmoraMain::instance.reset();
    VelmoraMain::soundManager.reset();
    velmora::external::Analytics::shutdown();
    FreshRun::newRunOfStore();
}

// An exception that escapes start-up (here: no video system to open a window
// with) is printed and ends the program with status -1.
TEST(ProgramTest, AFailureAtStartIsPrintedAndEndsWith255) {
    const auto program = buildDir() / "quillory";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    quillory_test::ScopedDataHome home;
    auto env = gameEnvironment({"SDL_VIDEODRIVER=no_such_video_driver"});
    auto envp = pointers(env);
    const Finished finished = runProgram({program.string()}, envp.data());
    EXPECT_EQ(finished.out.rfind("Error : ", 0), 0u) << finished.out;
    EXPECT_EQ(finished.out.back(), '\n');
    EXPECT_EQ(finished.status, 255);
}
