// Renders boards built from a fixed set-up into pictures, for looking at
// them as the player would: board_showcase.png, board_won.png and
// board_lost.png in the working directory (the build tree under ctest).

#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "gui/board/BoardStage.hpp"

namespace board_test {
namespace {

TEST(BoardRoomPictures, ShowcaseBoardWithPartlyFilledGauges) {
    BoardStage stage;
    auto board = stage.board("SHOWCASE", showcase());
    auto& model = *board->getObject();
    model.incCureCount(12);
    model.incDeathCount(3);
    board->updateGui();
    stage.seconds(0.3);
    test_pictures::write(stage.driver, "board_showcase.png");
    // Close-ups: hallway ends, floor strips and tufts at 2.5 times.
    stage.scene->setScaleX(2.5);
    stage.scene->setScaleY(2.5);
    stage.scene->setX(600 - 2.5 * (-152.5 + 0));
    stage.scene->setY(450 - 2.5 * 262.5);
    test_pictures::write(stage.driver, "board_zoom_bottom.png");
    stage.scene->setX(600 - 2.5 * (-152.5 + 262.5));
    stage.scene->setY(450 - 2.5 * 0);
    test_pictures::write(stage.driver, "board_zoom_lobby.png");
    // Tufts along the foundations' bottom edges, over open grass.
    stage.scene->setScaleX(4);
    stage.scene->setScaleY(4);
    stage.scene->setX(600 - 4 * (-152.5 + 350));
    stage.scene->setY(450 - 4 * 280);
    test_pictures::write(stage.driver, "board_zoom_tufts.png");
}

TEST(BoardRoomPictures, WonAndLostLobby) {
    {
        BoardStage stage;
        auto board = stage.board("SHOWCASE", showcase());
        board->getObject()->getEndCondition().setForceWin(true);
        board->updateGui();
        stage.seconds(0.2);
        test_pictures::write(stage.driver, "board_won.png");
    }
    {
        BoardStage stage;
        auto board = stage.board("SHOWCASE", showcase());
        board->getObject()->incDeathCount(board->getObject()->getEndCondition().getNumPatsToKill());
        board->updateGui();
        stage.seconds(0.3);
        test_pictures::write(stage.driver, "board_lost.png");
    }
}

}  // namespace
}  // namespace board_test
