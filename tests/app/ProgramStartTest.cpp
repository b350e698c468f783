// Start-up where the game cannot run: it says why on standard error and
// ends with status 1, instead of a black window or an invisible game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramRun.hpp"
#include "platform/services/ScopedDataHome.hpp"

namespace {

namespace fs = std::filesystem;
using program_run::buildDir;
using program_run::gameEnvironment;
using program_run::pointers;
using program_run::runProgram;

// A temporary folder for the life of the object.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quillory-start-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

struct StartCase {
    const char* what;
    std::vector<std::string> environment;
    // Parts of the one line on standard error, in order.
    std::vector<std::string> said;
};

void expectRefusedStart(const fs::path& program, const StartCase& c) {
    SCOPED_TRACE(c.what);
    quillory_test::ScopedDataHome home;
    auto env = gameEnvironment(c.environment);
    auto envp = pointers(env);
    const auto finished = runProgram({program.string()}, envp.data(), std::chrono::seconds(20));
    ASSERT_TRUE(finished.ended) << "the game kept running; standard error: " << finished.err;
    EXPECT_EQ(finished.status, 1) << finished.err;
    std::size_t from = 0;
    for (const auto& part : c.said) {
        const auto at = finished.err.find(part, from);
        EXPECT_NE(at, std::string::npos) << "\"" << part << "\" not in: " << finished.err;
        if (at != std::string::npos) from = at + part.size();
    }
    // Nothing is stored by a game that never started.
    EXPECT_FALSE(fs::exists(home.store() / "velmora.options.json"));
}

TEST(ProgramStartTest, WithoutADisplayTheGameSaysSoAndEnds) {
    const auto program = buildDir() / "quillory";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    const std::vector<StartCase> cases = {
        {"DISPLAY unset", {"DISPLAY", "WAYLAND_DISPLAY"}, {"quillory: ", "no display", "DISPLAY is not set"}},
        {"DISPLAY naming no server", {"DISPLAY=:4711", "WAYLAND_DISPLAY"}, {"quillory: ", "no display", "\":4711\""}},
    };
    for (const auto& c : cases) expectRefusedStart(program, c);
}

TEST(ProgramStartTest, WithoutItsAssetFolderTheGameNamesWhereItLookedAndEnds) {
    const auto program = buildDir() / "quillory";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    TempFolder empty;
    TempFolder moved;
    // A build moved away from its source tree: no assets beside it, no
    // build tree to find them through.
    std::error_code ec;
    fs::create_hard_link(program, moved.path / "quillory", ec);
    if (ec) fs::copy_file(program, moved.path / "quillory");
    // The message box cannot show without a display, so the run ends by
    // itself; the line on standard error is the same either way.
    const std::vector<StartCase> cases = {
        {"a folder that does not exist",
         {"QUILLORY_ASSETS=" + (empty.path / "nowhere").string(), "DISPLAY"},
         {"quillory: ", (empty.path / "nowhere").string(), "QUILLORY_ASSETS"}},
        {"a folder without the art",
         {"QUILLORY_ASSETS=" + empty.path.string(), "DISPLAY"},
         {"quillory: ", "\"" + empty.path.string() + "\"", "gfx/"}},
    };
    for (const auto& c : cases) expectRefusedStart(program, c);
    expectRefusedStart(moved.path / "quillory", {"a moved build",
                                                 {"QUILLORY_ASSETS", "DISPLAY"},
                                                 {"quillory: ", (moved.path / "assets").string(), "QUILLORY_ASSETS"}});
}

// A library's own reason may name what the environment asked of it: SDL
// names the driver asked for. On the terminal it comes quoted, with no byte
// that could drive the terminal or turn the line round.
TEST(ProgramStartTest, ALibrarysReasonReachesTheTerminalQuoted) {
    const auto program = buildDir() / "quillory";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; run under xvfb-run";
    const std::string hostile = "x\x1B[31mRED\x1B]0;TITLE\x07\xE2\x80\xAE";
    struct Case {
        const char* what;
        const char* variable;
        // Where SDL's reason shows: the top level's "Error : " line on
        // standard output as the game ends, or a trace as it plays on.
        const char* said;
    };
    const Case cases[] = {
        {"the video driver", "SDL_VIDEODRIVER", "Error : cannot start the video system: "},
        {"the sound driver", "SDL_AUDIODRIVER", "No audio device ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quillory_test::ScopedDataHome home;
        auto env = gameEnvironment({std::string(c.variable) + "=" + hostile});
        // The dummy sound driver would come first in the environment.
        if (std::string(c.variable) == "SDL_AUDIODRIVER") std::erase(env, std::string("SDL_AUDIODRIVER=dummy"));
        auto envp = pointers(env);
        // Without sound the game plays on: it is stopped once it has said so.
        const auto run = runProgram({program.string()}, envp.data(), std::chrono::seconds(8));
        const std::string all = run.out + run.err;
        EXPECT_NE(all.find(c.said), std::string::npos) << all;
        EXPECT_NE(all.find("x\\x1B[31mRED\\x1B]0;TITLE\\x07\\xE2\\x80\\xAE"), std::string::npos) << all;
        for (const char control : {'\x1B', '\x07'}) EXPECT_EQ(all.find(control), std::string::npos) << all;
        EXPECT_EQ(all.find("\xE2\x80\xAE"), std::string::npos) << all;
    }
}

}  // namespace
