// Renders level scenes as the player sees them, for looking at: level_*.png
// in the working directory (the build tree under ctest).

#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "gui/level/LevelTestSupport.hpp"

namespace {

class LevelPicturesTest : public testing::Test {
protected:
    void snap(const std::string& name) {
        stage.seconds(0.6);
        test_pictures::write(*stage.run.driver, "level_" + name + ".png");
    }

    level_test::LevelStage stage;
};

TEST_F(LevelPicturesTest, AFixtureLevelAndATutorialWithItsSkipButton) {
    auto level = stage.launch("levels/fixture/level_12.xml");
    ASSERT_TRUE(level);
    snap("fixture_lobby_card");
    stage.closeCard(*level);
    snap("fixture");

    auto tutorial = stage.launch("levels/tut/tutorial_a.xml");
    ASSERT_TRUE(tutorial);
    stage.closeCard(*tutorial);
    snap("tutorial_skip_button");
}

}  // namespace
