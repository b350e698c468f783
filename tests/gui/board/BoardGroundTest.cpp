#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Pictures.hpp"
#include "gui/board/BoardStage.hpp"
#include "velmora/gui/GuiEdge.hpp"
#include "velmora/gui/Resources.hpp"

namespace board_test {
namespace {

using platform::display::BlendMode;
using platform::display::DisplayObject;
using platform::display::Sprite;
using velmora::gl::Random;
using velmora::gui::FoundationEntry;
using velmora::gui::Resources;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A board of this seed alone on a fresh stage, as a picture.
std::string groundPicture(const std::string& seed, const std::string& file) {
    BoardStage stage;
    stage.board(seed, showcase(), false);
    return fileBytes(test_pictures::write(stage.driver, file));
}

const FoundationEntry& foundation(const GuiHospital& board, int x, int y) {
    return board.getFoundationMap().at(board.cellKey(x, y));
}

class BoardGround : public ::testing::Test {
protected:
    BoardGround() { GuiHospital::setPhasePeriod(0.3); }
    BoardStage stage;
};

TEST(BoardGroundPictures, SameSeedSamePictureOtherSeedAnother) {
    const std::string a = groundPicture("GROUNDAA", "ground_a1.png");
    const std::string b = groundPicture("GROUNDAA", "ground_a2.png");
    const std::string c = groundPicture("GROUNDBB", "ground_b.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(BoardGround, DrawsPerPositionFollowTheFixedOrder) {
    auto board = stage.board("DRAWSEED", {}, false);
    // Replay the ground's draws on a stream of the same seed: three per
    // position; inside, the empty-plot test (and variant), the foundation
    // tufts and the hallway tufts at four draws each.
    Random replay = Random::fromText("DRAWSEED");
    int plots = 0;
    int tufts = 0;
    for (int y = 0; y <= 5; ++y) {
        for (int x = 0; x <= 5; ++x) {
            for (int i = 0; i < 3; ++i) replay.getFloat();
            if (x == 5 || y == 5) continue;
            if (replay.getFloat() < 0.3) {
                replay.getFloat();
                ++plots;
            }
            const int foundationTufts = static_cast<int>(std::floor(replay.getFloat() * 8)) + 2;
            for (int i = 0; i < 4 * foundationTufts; ++i) replay.getFloat();
            const int hallwayTufts = static_cast<int>(std::floor(replay.getFloat() * 6)) + 2;
            for (int i = 0; i < 4 * hallwayTufts; ++i) replay.getFloat();
            tufts += foundationTufts + hallwayTufts;
        }
    }
    EXPECT_EQ(board->getRandom().getSeed(), replay.getSeed());
    EXPECT_EQ(static_cast<int>(board->getEmptyMap().size()), plots);
    // Floor strips, foundations and tufts all lie in the floor container.
    EXPECT_EQ(board->getFloorContainer()->numChildren(), 60 + 25 + tufts);
    int erasers = 0;
    for (const auto& child : board->getFloorContainer()->children()) {
        if (child->blendMode() == BlendMode::ERASE) {
            ++erasers;
            EXPECT_GE(child->width(), 14 - 1e-9);
        }
    }
    EXPECT_EQ(erasers, tufts);
    // The tufts erase only inside the floor container.
    EXPECT_EQ(board->getFloorContainer()->blendMode(), BlendMode::LAYER);
}

TEST_F(BoardGround, BuildingTheBoardLeavesTheGamesStreamAlone) {
    auto board = stage.board("STREAMSS", showcase());
    velmora::gl::Hospital alone(5, "STREAMSS", "test");
    const StartGrid grid = showcase();
    alone.roomSetup(-1, -1, &grid.rooms);
    alone.hallwaySetup(grid.hallways);
    alone.init();
    EXPECT_EQ(board->getObject()->getRandom().getSeed(), alone.getRandom().getSeed());
    EXPECT_NE(&board->getRandom(), &board->getObject()->getRandom());
}

TEST_F(BoardGround, TilesPlotsAndFoundationsAreWhereTheyBelong) {
    auto board = stage.board();
    // Tiles: the first 25-odd children, one per cell, row by row.
    const auto& first = board->getChildAt(0);
    EXPECT_DOUBLE_EQ(first->x(), -437.5);
    EXPECT_DOUBLE_EQ(first->y(), -437.5);
    EXPECT_NEAR(first->width(), 175, 1e-9);
    for (const auto& [key, plot] : board->getEmptyMap()) {
        const int x = key / 5;
        const int y = key % 5;
        EXPECT_NEAR(plot->x(), x * 175 - 437.5 + 17.5, 1e-9);
        EXPECT_NEAR(plot->y(), y * 175 - 437.5 + 17.5, 1e-9);
        EXPECT_NEAR(plot->width(), 140, 1e-9);
        // Hidden under the lobby only (the grid holds no obstruction).
        EXPECT_EQ(plot->visible(), !(x == 4 && y == 2));
    }
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const Sprite& f = *foundation(*board, x, y).sprite;
            EXPECT_NEAR(f.x(), x * 175 - 437.5 - 4.375, 1e-9);
            EXPECT_NEAR(f.y(), y * 175 - 437.5 - 4.375, 1e-9);
            EXPECT_NEAR(f.width(), 183.75, 1e-9);
            EXPECT_EQ(f.parent(), board->getFloorContainer().get());
        }
    }
}

TEST_F(BoardGround, InstantDrawShowsTheStartingFoundationsInPlace) {
    auto board = stage.board();
    const auto& model = *board->getObject();
    const double scale = foundation(*board, 0, 0).sprite->scaleX();
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const auto& e = foundation(*board, x, y);
            EXPECT_EQ(e.sprite->visible(), model.hasFoundations(x, y)) << x << "," << y;
            EXPECT_FALSE(e.prediction);
            EXPECT_DOUBLE_EQ(e.sprite->alpha(), 1);
            EXPECT_DOUBLE_EQ(e.sprite->scaleX(), scale);
            EXPECT_NEAR(e.sprite->y(), y * 175 - 437.5 - 4.375, 1e-9);
            EXPECT_EQ(e.sprite->parent(), board->getFloorContainer().get());
        }
    }
    EXPECT_TRUE(foundation(*board, 4, 2).sprite->visible());
    EXPECT_EQ(platform::tween::Tween::activeCount() > 0, true) << "the gauges pulse";
}

TEST_F(BoardGround, HallwayViewsShowExactlyTheHallways) {
    auto board = stage.board();
    const auto& model = *board->getObject();
    for (const auto& list : {board->getEdges(), board->getEdgeFloors()}) {
        for (const auto& edge : list) {
            const auto& table = edge->isHorizontal() ? model.getHorizontalEdges() : model.getVerticalEdges();
            EXPECT_EQ(edge->getGfx()->visible(), table[edge->getGridX()][edge->getGridY()].isHallway);
        }
    }
    // Hallway lines lie above every plain line.
    const auto& lines = board->getEdgeContainer()->children();
    bool seenHallway = false;
    for (const auto& child : lines) {
        const bool hallway = std::static_pointer_cast<velmora::gui::GuiEdge>(child)->isHallway();
        EXPECT_TRUE(hallway || !seenHallway);
        seenHallway = seenHallway || hallway;
    }
    // Sizes: a horizontal line is 35 high, a vertical one 210; floor strips
    // start where the line ends.
    for (const auto& edge : board->getEdges()) {
        EXPECT_NEAR(edge->getGfx()->height(), edge->isHorizontal() ? 35 : 210, 1e-9);
        EXPECT_NEAR(edge->getGfx()->y(), edge->isHorizontal() ? -17.5 : -105, 1e-9);
    }
    for (const auto& edge : board->getEdgeFloors()) {
        EXPECT_NEAR(edge->getGfx()->width(), edge->isHorizontal() ? 210 : 35, 1e-9);
        EXPECT_NEAR(edge->getGfx()->y(), edge->isHorizontal() ? 17.5 : 105, 1e-9);
        EXPECT_NEAR(edge->getGfx()->height(), board->getEdgeFloors().front()->getGfx()->height(), 1e-9);
    }
    // A new hallway shows both of its views after the board draws again.
    ASSERT_TRUE(board->placeHallway(true, 3, 2));
    for (const auto& list : {board->getEdges(), board->getEdgeFloors()}) {
        for (const auto& edge : list) {
            if (edge->isHorizontal() && edge->getGridX() == 3 && edge->getGridY() == 2) {
                EXPECT_TRUE(edge->getGfx()->visible());
            }
        }
    }
    // A preview edge that is a hallway from the start shows at once.
    velmora::gl::Edge preview(false, true);
    velmora::gui::GuiEdge view(board.get(), &preview, 0, 0);
    EXPECT_TRUE(view.getGfx()->visible());
}

TEST_F(BoardGround, PredictionsNeverCoverOccupiedOrOutsideCellsNorDimShownFoundations) {
    auto board = stage.board();
    // The edge left of the lobby's top-left corner: horizontal (3, 2).
    board->showPredictedFoundations(true, 3, 2);
    // Cells touching it: (2..4, 1..2). (3, 1), (3, 2), (4, 1) are shown
    // already, (4, 2) holds the lobby; (2, 1) and (2, 2) become predictions.
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const auto& e = foundation(*board, x, y);
            const bool predicted = (x == 2 && (y == 1 || y == 2));
            EXPECT_EQ(e.prediction, predicted) << x << "," << y;
            if (predicted)
                EXPECT_DOUBLE_EQ(e.sprite->alpha(), 0.5);
            else
                EXPECT_DOUBLE_EQ(e.sprite->alpha(), 1) << x << "," << y;
        }
    }
    // Cells outside the grid are skipped.
    board->showPredictedFoundations(false, 0, 0);
    board->showPredictedFoundations(true, 4, 5);
    board->showPredictedFoundation(-1, 2);
    board->showPredictedFoundation(5, 2);
    EXPECT_TRUE(foundation(*board, 0, 0).prediction);
    EXPECT_TRUE(foundation(*board, 3, 4).prediction);
    EXPECT_TRUE(foundation(*board, 4, 4).prediction);

    board->hidePredictedFoundations();
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const auto& e = foundation(*board, x, y);
            EXPECT_FALSE(e.prediction);
            EXPECT_EQ(e.sprite->visible(), board->getObject()->hasFoundations(x, y));
        }
    }
}

TEST_F(BoardGround, PredictionsSkipCellsWithRooms) {
    StartGrid setup;
    setup.rooms = {{1, 1, obstruction()}};
    auto board = stage.board("BOARDSEE", setup);
    board->showPredictedFoundations(true, 1, 1);
    EXPECT_FALSE(foundation(*board, 1, 1).prediction);
    EXPECT_FALSE(foundation(*board, 1, 1).sprite->visible());
    EXPECT_TRUE(foundation(*board, 0, 0).prediction);
}

TEST_F(BoardGround, TwoFoundationsDropInAndReturnToTheirPlaces) {
    auto board = stage.board();
    const auto& floor = *board->getFloorContainer();
    const auto before = floor.children();
    board->showPredictedFoundations(true, 3, 2);
    auto a = foundation(*board, 2, 1).sprite;
    auto b = foundation(*board, 2, 2).sprite;
    const double ay = a->y();
    const double ax = a->x();
    const double scale = a->scaleX();

    ASSERT_TRUE(board->placeHallway(true, 3, 2));
    EXPECT_TRUE(foundation(*board, 2, 1).sprite->visible());
    EXPECT_FALSE(foundation(*board, 2, 1).prediction);
    EXPECT_DOUBLE_EQ(a->alpha(), 1);
    // Lifted above everything: the cell scanned first (2, 1) on top.
    EXPECT_EQ(a->parent(), board.get());
    EXPECT_EQ(board->getChildIndex(a.get()), board->numChildren() - 1);
    EXPECT_EQ(board->getChildIndex(b.get()), board->numChildren() - 2);
    EXPECT_EQ(floor.numChildren(), static_cast<int>(before.size()) - 2);
    // Filmstrip: start, half a period, one period (0.3 s = 9 frames).
    EXPECT_NEAR(a->scaleX(), scale * 0.2, 1e-9);
    EXPECT_NEAR(a->y(), ay - 900, 1e-9);
    EXPECT_NEAR(a->x(), ax + 0.4 * 183.75 * 0.2, 1e-9);
    test_pictures::write(stage.driver, "foundation_drop_0.png");
    const double half = 4.5 / 30;
    stage.driver.step(half);
    // Quadratic ease-in: a quarter of the way at half the time.
    EXPECT_NEAR(a->y(), ay - 900 + 900 * 0.25, 1e-6);
    EXPECT_NEAR(a->scaleX(), scale * (0.2 + 0.8 * 0.25), 1e-9);
    test_pictures::write(stage.driver, "foundation_drop_1.png");
    stage.driver.step(half + 1e-6);
    EXPECT_NEAR(a->y(), ay, 1e-9);
    EXPECT_NEAR(a->scaleX(), scale, 1e-9);
    test_pictures::write(stage.driver, "foundation_drop_2.png");
    // Back in the floor container, each at its old place.
    EXPECT_EQ(floor.children(), before);
    // Later hiding (never for a cell with foundations) and instant draws
    // leave them alone.
    board->hidePredictedFoundations();
    EXPECT_TRUE(a->visible());
}

}  // namespace
}  // namespace board_test
