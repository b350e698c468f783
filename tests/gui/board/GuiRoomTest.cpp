/*
 * Tests the room view GuiRoom on its own: the bed and cure icon rows of a ward and of an empty
 * cell boosted by its neighbours, the booster's area preview drawn in the view's graphics, the art
 * chosen for each kind of room, and the help texts. iconXs and filledSquares read the view's
 * display tree back into numbers the tests compare. Obstruction art numbers come from the board's
 * cosmetic random stream, not the model's, so one test replays that stream on a second board of
 * the same seed to predict them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui/board/BoardStage.hpp"
#include "velmora/Enum.hpp"
#include "velmora/gui/Resources.hpp"

namespace board_test {
namespace {

using platform::display::GraphicsPath;
using platform::display::PathSegment;
using platform::display::Sprite;
using velmora::gui::Resources;

// Left edges (or centres) of a row's icons, in the order they were added.
std::vector<double> iconXs(const Sprite& row, double shift = 0) {
    // Each icon's x plus shift: passing the row's x plus half an icon width turns left edges into
    // centres in the view's coordinates.
    std::vector<double> xs;
    for (const auto& icon : row.children()) xs.push_back(icon->x() + shift);
    std::reverse(xs.begin(), xs.end());  // the newest icon is child 0
    return xs;
}

// How many filled rectangles a view's own graphics hold.
int filledSquares(const Sprite& view) {
    // Counts one per MoveTo in each filled path, taking each MoveTo as the start of a rectangle;
    // unfilled paths and non-path items are skipped.
    int n = 0;
    for (const auto& item : view.graphics().items()) {
        const auto* path = std::get_if<GraphicsPath>(&item);
        if (!path || !path->fill) continue;
        for (const auto& s : path->segments) n += s.kind == PathSegment::Kind::MoveTo ? 1 : 0;
    }
    return n;
}

class GuiRoomView : public ::testing::Test {
protected:
    BoardStage stage;
};

TEST_F(GuiRoomView, WardIconsOfThreeBedsAndCureRateEight) {
    auto board = stage.board();
    auto red = std::make_shared<Ward>(DiseaseType::RED);
    // A red ward starts at one bed and cure rate 5 (see its help text below), so 1 + 2 = 3 beds
    // and 5 + 3 = 8.
    red->increaseCapacity(2);
    red->increaseCureRate(3);
    ASSERT_EQ(red->getEffectiveCapacity(), 3);
    ASSERT_EQ(red->getEffectiveCureRate(), 8);
    GuiRoom view(red, board.get());

    // Bed icons centred at -44, 0 and 44 in the view, under the slots.
    const auto beds = iconXs(*view.getCapGfx(), view.getCapGfx()->x() + GuiRoom::BED_ICON_SIZE / 2);
    ASSERT_EQ(beds.size(), 3u);
    EXPECT_NEAR(beds[0], -44, 1e-9);
    EXPECT_NEAR(beds[1], 0, 1e-9);
    EXPECT_NEAR(beds[2], 44, 1e-9);
    EXPECT_NEAR(view.getCapGfx()->y(), 3.9, 1e-9);

    // Cure icons in groups of two, three and the rest, before centring.
    EXPECT_EQ(iconXs(*view.getCureGfx()), (std::vector<double>{-11, 0, 24, 35, 46, 70, 81, 92}));
    for (const auto& icon : view.getCureGfx()->children()) {
        EXPECT_NEAR(icon->width(), 22, 1e-9);
        EXPECT_NEAR(icon->y(), -11, 1e-9);
    }
    // Centred: the row spans -11 .. 114, 125 wide.
    EXPECT_NEAR(view.getCureGfx()->x(), 11 - 125.0 / 2, 1e-9);
    EXPECT_NEAR(view.getCureGfx()->y(), 37, 1e-9);

    // Three beds down to two: the icon at 44 goes, the others stay.
    const auto keep0 = view.getCapGfx()->getChildAt(1);
    const auto keep1 = view.getCapGfx()->getChildAt(2);
    // setDefaultValues drops the ward back to one bed; one more makes two.
    red->setDefaultValues();
    red->increaseCapacity(1);
    view.draw();
    const auto after = iconXs(*view.getCapGfx(), view.getCapGfx()->x() + GuiRoom::BED_ICON_SIZE / 2);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0], -44, 1e-9);
    EXPECT_NEAR(after[1], 0, 1e-9);
    // Child 0, the newest icon, was the one at 44; the two kept icons are the same objects, so a
    // redraw removes only the surplus icon rather than rebuilding the row.
    EXPECT_EQ(view.getCapGfx()->getChildAt(0), keep0);
    EXPECT_EQ(view.getCapGfx()->getChildAt(1), keep1);
}

TEST_F(GuiRoomView, EmptyCellBonusIsCappedAtNineWithANegativeBed) {
    StartGrid setup;
    // Around the empty cell (1, 1): two cure-rate boosters and one
    // diagnostics booster (3 + 3 + 6, capped at 9).
    setup.rooms = {{0, 1, booster(BoostType::CURERATE, BoostShape::ADJACENT)},
                   {2, 1, booster(BoostType::CURERATE, BoostShape::ADJACENT)},
                   {1, 0, booster(BoostType::SUPERCURE, BoostShape::ADJACENT)}};
    auto board = stage.board("BOARDSEE", setup);
    std::shared_ptr<GuiRoom> cell;
    std::shared_ptr<GuiRoom> far;
    for (const auto& v : board->getRooms()) {
        if (v->placeAtX == 1 && v->placeAtY == 1) cell = v;
        if (v->placeAtX == 3 && v->placeAtY == 4) far = v;
    }
    ASSERT_TRUE(cell && far);
    // The bonus also lowers capacity by one, shown as a single bed icon; both rows are at half
    // alpha to mark a bonus, not a room.
    EXPECT_EQ(cell->getBackgroundCureRate(), 9);
    EXPECT_EQ(cell->getBackgroundCapacity(), -1);
    ASSERT_EQ(cell->getCureGfx()->numChildren(), 9);
    // Groups of three, three and the rest.
    EXPECT_EQ(iconXs(*cell->getCureGfx()), (std::vector<double>{-11, 0, 11, 35, 46, 57, 81, 92, 103}));
    ASSERT_EQ(cell->getCapGfx()->numChildren(), 1);
    EXPECT_DOUBLE_EQ(cell->getCapGfx()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(cell->getCureGfx()->alpha(), 0.5);
    EXPECT_NEAR(cell->getCapGfx()->x(), -43.5, 1e-9);
    // An empty cell no booster reaches shows nothing.
    EXPECT_EQ(far->getCureGfx()->numChildren(), 0);
    EXPECT_EQ(far->getCapGfx()->numChildren(), 0);
}

TEST_F(GuiRoomView, BoosterAreaPreviewStaysInsideTheGrid) {
    auto board = stage.board();
    GuiRoom view(booster(BoostType::CAPACITY, BoostShape::SQUARE), board.get());
    view.placeAtX = 0;
    view.placeAtY = 0;
    // targetHospitalSize is still -1 here, so no preview squares are drawn.
    view.draw(true);
    EXPECT_EQ(filledSquares(view), 0) << "no grid size yet";
    view.targetHospitalSize = 5;
    view.draw(true);
    // A SQUARE area at the corner (0, 0) keeps only its three in-grid neighbours; at (2, 2) all
    // eight.
    EXPECT_EQ(filledSquares(view), 3);
    view.placeAtX = 2;
    view.placeAtY = 2;
    view.draw(true);
    EXPECT_EQ(filledSquares(view), 8);
    // draw without true clears the preview.
    view.draw();
    EXPECT_EQ(filledSquares(view), 0);
    view.draw(true);
    // resetPlace clears the preview and the placement fields together.
    view.resetPlace();
    EXPECT_EQ(view.targetHospitalSize, -1);
    EXPECT_EQ(view.placeAtX, -1);
    EXPECT_EQ(view.placeAtY, -1);
    EXPECT_EQ(filledSquares(view), 0);
}

TEST_F(GuiRoomView, ResetPlaceUndoesAPreviewedBonus) {
    auto board = stage.board();
    auto blue = std::make_shared<Ward>(DiseaseType::BLUE);
    GuiRoom view(blue, board.get());
    blue->increaseCapacity(1);
    // Half alpha with a raised capacity stands for a previewed bonus; resetPlace brings the row
    // back to the blue ward's two starting beds and restores full alpha.
    view.setAlpha(0.5);
    view.draw();
    EXPECT_EQ(view.getCapGfx()->numChildren(), 3);
    view.resetPlace();
    EXPECT_EQ(view.getCapGfx()->numChildren(), 2);
    EXPECT_DOUBLE_EQ(view.alpha(), 1);
}

TEST_F(GuiRoomView, ArtOfEveryKind) {
    auto board = stage.board();
    // Room art is 140 x 140, centred.
    for (const auto& room : {ward(DiseaseType::GREEN), booster(BoostType::WAITING),
                             booster(BoostType::CURERATE, BoostShape::ROWANDCOL), obstruction()}) {
        GuiRoom view(room, board.get());
        ASSERT_TRUE(view.getRoomGfx());
        EXPECT_NEAR(view.getRoomGfx()->width(), 140, 1e-9);
        EXPECT_NEAR(view.getRoomGfx()->height(), 140, 1e-9);
        EXPECT_NEAR(view.getRoomGfx()->x(), -70, 1e-9);
        EXPECT_TRUE(view.getRoomGfx()->cacheAsBitmap());
        EXPECT_EQ(view.getChildAt(0), view.getRoomGfx());
    }
    // Area art goes into the booster's art: the two parts of a combined shape.
    GuiRoom square(booster(BoostType::CAPACITY, BoostShape::SQUARE), board.get());
    // Item counts are one for the base art plus one for each part of the area shape: SQUARE has
    // two parts, ROW one, a shapeless booster none.
    EXPECT_EQ(square.getRoomGfx()->graphics().items().size(), 3u);
    GuiRoom row(booster(BoostType::SUPERCURE, BoostShape::ROW), board.get());
    EXPECT_EQ(row.getRoomGfx()->graphics().items().size(), 2u);
    GuiRoom chapel(booster(BoostType::DEATHCAP), board.get());
    EXPECT_EQ(chapel.getRoomGfx()->graphics().items().size(), 1u);
    // An empty cell has only its two icon rows.
    GuiRoom empty(nullptr, board.get());
    EXPECT_FALSE(empty.getRoomGfx());
    EXPECT_EQ(empty.numChildren(), 2);
    // The lobby: art, cure gauge, death gauge, overlay.
    auto lobby = board->getGuiLobby();
    ASSERT_EQ(lobby->numChildren(), 4);
    EXPECT_EQ(lobby->getUpdatables().size(), 3u);
    EXPECT_DOUBLE_EQ(lobby->getChildAt(1)->x(), -35);
    EXPECT_DOUBLE_EQ(lobby->getChildAt(2)->x(), 35);
    EXPECT_DOUBLE_EQ(lobby->getChildAt(2)->y(), 5);
}

TEST_F(GuiRoomView, ObstructionArtComesFromTheCosmeticStream) {
    StartGrid setup;
    setup.rooms = {{0, 0, obstruction()}, {2, 4, obstruction()}};
    auto board = stage.board("OBSTRUCT", setup);
    // A board of the same seed without room views: its stream stands where
    // the room views start drawing.
    auto reference = stage.board("OBSTRUCT", setup, false);
    // Taken from the reference model, whose room views were never built, to show below that
    // drawing views leaves the model's stream untouched.
    const std::int64_t modelBefore = reference->getObject()->getRandom().getSeed();
    // Room views are made column by column, the bottom row first.
    const int first = static_cast<int>(std::floor(reference->getRandom().getFloat() * Resources::OBSTRUCTIONS));
    const int second = static_cast<int>(std::floor(reference->getRandom().getFloat() * Resources::OBSTRUCTIONS));
    std::vector<int> got;
    for (const auto& v : board->getRooms()) {
        if (v->getGfxNum()) got.push_back(*v->getGfxNum());
    }
    EXPECT_EQ(got, (std::vector<int>{first, second}));
    // Both cosmetic streams end at the same seed, so the board's views drew exactly these two
    // numbers.
    EXPECT_EQ(board->getRandom().getSeed(), reference->getRandom().getSeed());
    EXPECT_EQ(board->getObject()->getRandom().getSeed(), modelBefore);
    // A copy shown on a card keeps the art number it is given.
    const std::int64_t before = board->getRandom().getSeed();
    // Passing an art number skips the draw, leaving the stream where it was.
    GuiRoom copy(obstruction(), board.get(), 4);
    EXPECT_EQ(copy.getGfxNum(), 4);
    EXPECT_EQ(board->getRandom().getSeed(), before);
}

// A ward's help text names its colour as the player sees it everywhere
// else (the art, the patient cards' "Type: Orange"), never by the enum.
TEST_F(GuiRoomView, WardHelpTextsNameTheColourAsThePlayerSeesIt) {
    auto board = stage.board();
    struct Row {
        DiseaseType type;
        const char* text;
    };
    const Row rows[] = {
        {DiseaseType::RED,
         "This ward treats red monsters. It can currently hold a maximum of 1 monsters and will cure them for 5 "
         "points of health each turn."},
        {DiseaseType::GREEN,
         "This ward treats green monsters. It can currently hold a maximum of 1 monsters and will cure them for 2 "
         "points of health each turn."},
        {DiseaseType::BLUE,
         "This ward treats blue monsters. It can currently hold a maximum of 2 monsters and will cure them for 2 "
         "points of health each turn."},
        {DiseaseType::YELLOW,
         "This ward treats yellow monsters. It can currently hold a maximum of 1 monsters and will cure them for 2 "
         "points of health each turn."},
        {DiseaseType::PURPLE,
         "This ward treats purple monsters. It can currently hold a maximum of 1 monsters and will cure them for 2 "
         "points of health each turn."},
        {DiseaseType::BROWN,
         "This ward treats orange monsters. It can currently hold a maximum of 1 monsters and will cure them for 2 "
         "points of health each turn."},
    };
    for (const Row& row : rows) {
        // The enum's name only labels a failure; the checked text must use the shown colour,
        // orange for BROWN.
        EXPECT_EQ(GuiRoom(std::make_shared<Ward>(row.type), board.get()).getFlavourText(), row.text)
            << velmora::enumString(row.type);
    }
}

TEST_F(GuiRoomView, HelpTexts) {
    auto board = stage.board();
    EXPECT_EQ(GuiRoom(booster(BoostType::DEATHCAP), board.get()).getFlavourText(),
              "Chapels increase the number of deaths you are allowed in each level by one. The effects of chapels "
              "are cumulative and will stack.");
    EXPECT_EQ(GuiRoom(booster(BoostType::CAPACITY, BoostShape::ROW), board.get()).getFlavourText(),
              "Capacity boosters increase the number of beds of each ward in its area by 1. Wards have a maximum of "
              "3 beds and cannot be boosted past this point.");
    // The art number 0 is given so this view takes no draw from the board's stream.
    EXPECT_EQ(GuiRoom(obstruction(), board.get(), 0).getFlavourText(),
              "These obstructions block you from building on this spot. There is no way to remove them, but you "
              "can build hallways around them");
    // The lobby view shows the same help text as an obstruction.
    EXPECT_EQ(board->getGuiLobby()->getFlavourText(), GuiRoom(obstruction(), board.get(), 0).getFlavourText());
    // Each remaining type's text ends with a full stop, and only STABILISEQUEUE's mentions four
    // monsters.
    for (auto type : {BoostType::CURERATE, BoostType::SUPERCURE, BoostType::WAITING, BoostType::STABILISEQUEUE}) {
        const std::string text = GuiRoom(booster(type, BoostShape::ROW), board.get()).getFlavourText();
        EXPECT_EQ(text.back(), '.');
        EXPECT_EQ(text.find("four monsters") == std::string::npos, type != BoostType::STABILISEQUEUE);
    }
}

}  // namespace
}  // namespace board_test
