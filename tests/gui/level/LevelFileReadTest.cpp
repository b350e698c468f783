// The game reads a level file as the tools do, with their size cap, once
// per launch, and keeps what it made of it rather than its bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/level/LevelTestSupport.hpp"
#include "velmora/gl/levels/ContentSize.hpp"
#include "velmora/gui/scenes/Level.hpp"

namespace {

namespace fs = std::filesystem;
using velmora::gui::scenes::Level;

std::string tutorialWith(const std::string& text) {
    return "<tutorial>\n"
           "  <rooms><ward x=\"3\" y=\"2\">red</ward></rooms>\n"
           "  <tableau><handSize>3</handSize><force><ward>red</ward></force></tableau>\n"
           "  <tutorialTurn>\n"
           "    <message>" +
           text +
           "</message>\n"
           "    <action type=\"draw\"/>\n"
           "  </tutorialTurn>\n"
           "</tutorial>\n";
}

class LevelFileReadTest : public testing::Test {
protected:
    LevelFileReadTest() : root(fs::temp_directory_path() / ("quillory-level-read-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "levels" / "tall");
    }
    ~LevelFileReadTest() override { fs::remove_all(root); }

    fs::path root;
    level_test::LevelStage stage;
};

// A level file larger than the tools read is refused by the game too, with
// the file and the cap, before a byte of it is read.
TEST_F(LevelFileReadTest, ALevelFileLargerThanTheToolsReadIsRefused) {
    const std::string path = "levels/tall/level_1.xml";
    {
        std::ofstream(root / path).close();
        fs::resize_file(root / path, velmora::gl::levels::MAX_CONTENT_BYTES + 1);
    }
    platform::assets::AssetLibrary assets(root);
    const auto result = Level::createFrom(stage.manager.get(), path, nullptr, assets);
    const auto* error = std::get_if<std::string>(&result);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, path + ": the level file cannot be read: it is larger than 32 MB");
    // At the cap it is read (and refused for what it holds, not its size).
    fs::resize_file(root / path, velmora::gl::levels::MAX_CONTENT_BYTES);
    const auto atCap = Level::createFrom(stage.manager.get(), path, nullptr, assets);
    ASSERT_TRUE(std::holds_alternative<std::string>(atCap));
    EXPECT_EQ(std::get<std::string>(atCap).find("larger than"), std::string::npos) << std::get<std::string>(atCap);
}

// The level keeps what it made of its file; the asset library keeps none of
// the file's bytes, and a restart plays the level as it was launched.
TEST_F(LevelFileReadTest, TheAssetLibraryKeepsNoLevelFileOnceItIsLoaded) {
    const std::string path = "levels/tall/tutorial_tall.xml";
    std::ofstream(root / path, std::ios::binary) << tutorialWith("The first message.");
    platform::assets::AssetLibrary assets(root);
    auto result = Level::createFrom(stage.manager.get(), path, nullptr, assets);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<velmora::gui::Scene>>(result));
    EXPECT_FALSE(assets.holds(path));
    auto level = std::dynamic_pointer_cast<Level>(std::get<std::shared_ptr<velmora::gui::Scene>>(result));
    fs::remove(root / path);
    level->restart();
    EXPECT_EQ(level->tutorialMessages.at(0).front().text, "The first message.");
    EXPECT_FALSE(assets.holds(path));
}

}  // namespace
