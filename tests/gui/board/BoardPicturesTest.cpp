// Renders boards built from a fixed set-up into pictures, for looking at
// them as the player would: board_showcase.png, board_won.png and
// board_lost.png in the working directory (the build tree under ctest).

#include <gtest/gtest.h>

#include "gui/board/BoardTestSupport.hpp"

namespace board_test {
namespace {

TEST(BoardPicturesTest, ShowcaseBoardWithPartlyFilledGauges) {
    BoardStage stage;
    auto board = stage.board("SHOWCASE", showcase());
    auto& model = *board->getObject();
    model.incCureCount(12);
    model.incDeathCount(3);
    board->updateGui();
    stage.seconds(0.3);
    ASSERT_TRUE(stage.driver.writePng("board_showcase.png"));
}

TEST(BoardPicturesTest, WonAndLostLobby) {
    {
        BoardStage stage;
        auto board = stage.board("SHOWCASE", showcase());
        board->getObject()->getEndCondition().setForceWin(true);
        board->updateGui();
        stage.seconds(0.2);
        ASSERT_TRUE(stage.driver.writePng("board_won.png"));
    }
    {
        BoardStage stage;
        auto board = stage.board("SHOWCASE", showcase());
        board->getObject()->incDeathCount(board->getObject()->getEndCondition().getNumPatsToKill());
        board->updateGui();
        stage.seconds(0.3);
        ASSERT_TRUE(stage.driver.writePng("board_lost.png"));
    }
}

}  // namespace
}  // namespace board_test
