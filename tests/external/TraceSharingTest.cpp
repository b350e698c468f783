/*
 * Shows that the platform's asset library and tween code write through the same trace facility as
 * the game, so the TraceRecorder a test installs captures lines from both. Each line starts with
 * the source file name and line number, then ": " and the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/GameTestSupport.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"

namespace {

// The platform and the game write their trace lines through one facility:
// the sink a game test installs sees the platform's messages too.
class TraceSharingTest : public testing::Test {
protected:
    game_test::TraceRecorder trace;
    std::vector<std::string>& lines = trace.lines;
};

TEST_F(TraceSharingTest, MissingAssetIsACapturedTraceLine) {
    platform::assets::AssetLibrary library(std::filesystem::path(testing::TempDir()) / "no-assets-here");
    EXPECT_EQ(library.bytes("gfx/background.svg"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // File.cpp:LINE: message
    const std::string& line = lines[0];
    // The line must begin with the file name and a colon, as in "AssetLibrary.cpp:42: Missing
    // asset file ...". The text between that colon and the next ": " must be a non-empty run of
    // digits.
    const std::string file = "AssetLibrary.cpp:";
    ASSERT_EQ(line.rfind(file, 0), 0u) << line;
    const auto colon = line.find(": ", file.size());
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string number = line.substr(file.size(), colon - file.size());
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << line;
    // The 40 characters after ": " are the fixed message start: the words, the quoted asset path
    // and the trailing space. The missing directory name must also appear somewhere in the line.
    EXPECT_EQ(line.substr(colon + 2, 40), "Missing asset file \"gfx/background.svg\" ") << line;
    EXPECT_NE(line.find("no-assets-here"), std::string::npos) << line;
    // A game-side trace goes to the same recorder and starts with this test's own file name.
    TRACE("and one of the game's");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("TraceSharingTest.cpp:", 0), 0u) << lines[1];
}

TEST_F(TraceSharingTest, TweenOfAnUnknownPropertyIsNamed) {
    auto sprite = std::make_shared<platform::display::Sprite>();
    // "alpah" is a deliberately unknown property, while "x" is known. The two expected lines come
    // from "alpah" here and "scalex" in apply below, so the known property adds none.
    platform::tween::Tween::to(sprite, 1.0, {{"alpah", 0.5}, {"x", 3}});
    platform::tween::Tween::apply(sprite, {{"scalex", 2}});
    platform::tween::Tween::reset();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Tween.cpp:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"alpah\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"scalex\""), std::string::npos) << lines[1];
}

}  // namespace
