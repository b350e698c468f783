// Renders the play scene as the player sees it, for looking at: play_*.png
// in the working directory (the build tree under ctest).

#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "gui/play/PlayTestSupport.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"

using platform::geom::Point;
using play_test::FixedGame;
using play_test::PlayStage;
using velmora::gui::GuiPatient;
using velmora::gui::GuiRoom;
using velmora::gui::InfoCard;

namespace {

class PlayPicturesTest : public testing::Test {
protected:
    // Lets the scene run 0.6 seconds, then writes play_<name>.png, so the picture shows where the
    // animations have got to by then.
    void snap(const std::string& name) {
        stage.seconds(0.6);
        test_pictures::write(*stage.run.driver, "play_" + name + ".png");
    }
    // Closes the modal only when it is an InfoCard. A confirmation or an empty modal is left open,
    // but the half-second wait happens either way.
    void closeCard() {
        if (auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject)) card->eventClick(nullptr);
        stage.seconds(0.5);
    }
    // A few turns so that the queue and the wards fill.
    void playTurns(int n) {
        // Passes up to n turns, stopping at the first pass the model refuses, with three seconds
        // of play after each. Only the card open at the end is closed.
        for (int i = 0; i < n; ++i) {
            if (!game->hospital->getObject()->passAction()) break;
            stage.seconds(3);
        }
        closeCard();
    }
    // Returns the first grid view whose model room passes pick, skipping views without a model, or
    // nullptr when none does.
    std::shared_ptr<GuiRoom> roomView(const std::function<bool(const velmora::gl::Room&)>& pick) {
        for (const auto& view : game->hospital->getRooms())
            if (view->getObject() && pick(*view->getObject())) return view;
        return nullptr;
    }
    // Design-area centre of grid cell (x, y), with cells 175 units apart: cell(3, 2) is (22.5, 0)
    // and cell(0, 4) is (-502.5, 350).
    static Point cell(int x, int y) { return Point(-152.5 + (x - 2) * 175.0, (y - 2) * 175.0); }

    PlayStage stage;
    std::shared_ptr<FixedGame> game;
};

TEST_F(PlayPicturesTest, CardsMenuAndQuitConfirmation) {
    game = stage.start();
    snap("lobby_card");
    closeCard();
    playTurns(3);
    snap("running");

    // Views are picked by the type of their model room: the first Ward and the first Booster in
    // getRooms order.
    auto ward = roomView([](const velmora::gl::Room& r) { return dynamic_cast<const velmora::gl::rooms::Ward*>(&r); });
    ASSERT_TRUE(ward);
    game->addInfoCard(ward);
    snap("ward_card");
    closeCard();

    auto booster =
        roomView([](const velmora::gl::Room& r) { return dynamic_cast<const velmora::gl::rooms::Booster*>(&r); });
    ASSERT_TRUE(booster);
    game->addInfoCard(booster);
    snap("booster_card");
    closeCard();

    std::shared_ptr<GuiPatient> patient;
    // Keeps the last GuiPatient child of the queue view, which is the one PlayerActionsTest's
    // queuePatient returns as the front.
    for (const auto& child : game->hospital->getGuiPatientQueue()->children())
        if (auto pv = std::dynamic_pointer_cast<GuiPatient>(child)) patient = pv;
    ASSERT_TRUE(patient);
    game->addInfoCard(patient);
    snap("patient_card");
    closeCard();

    game->addInfoCard(game->phases);
    snap("phase_card");
    closeCard();

    // The first escape opens the pause menu and the second closes it, before back() brings up the
    // quit confirmation.
    stage.escape();
    snap("pause_menu");
    stage.escape();
    stage.seconds(0.5);

    game->back();
    snap("quit_confirmation");
}

TEST_F(PlayPicturesTest, DragPreviews) {
    game = stage.start();
    closeCard();
    // Hand slot i is tableau child i + 1. Adding the tableau's position gives design-area
    // coordinates.
    auto hand = [this](int i) {
        auto view = game->tableau->getChildAt(i + 1);
        return Point(game->tableau->x() + view->x(), game->tableau->y() + view->y());
    };
    auto& model = *game->hospital->getObject();
    std::optional<Point> valid;
    // Scans the 5 by 5 grid column by column for the first empty cell where the model allows a
    // room.
    for (int x = 0; x < 5 && !valid; ++x)
        for (int y = 0; y < 5 && !valid; ++y)
            if (!model.getRoom(x, y) && model.isValidBuildLocation(x, y)) valid = cell(x, y);
    ASSERT_TRUE(valid);

    // A booster shows its area where it may go.
    int boosterIndex = 0;
    // Keeps the last Booster in the hand. With none, slot 0 is dragged.
    for (int i = 0; i < game->tableau->numChildren() - 1; ++i) {
        auto view = std::dynamic_pointer_cast<GuiRoom>(game->tableau->getChildAt(i + 1));
        if (view && dynamic_cast<velmora::gl::rooms::Booster*>(view->getObject().get())) boosterIndex = i;
    }
    const Point from = hand(boosterIndex);
    // One press is held through three previews: a buildable cell, cell(0, 4), and (450, -200) off
    // the grid, where it is released.
    stage.press(from.x, from.y);
    stage.move(valid->x, valid->y);
    snap("preview_room_valid");
    stage.move(cell(0, 4).x, cell(0, 4).y);
    snap("preview_room_invalid");
    stage.move(450, -200);
    snap("preview_room_off_grid");
    stage.release(450, -200);
    stage.seconds(0.5);

    // Hallways: one that opens foundations, one that may not go there.
    stage.press(355, 215);
    bool shownValid = false;
    bool shownInvalid = false;
    // Tries points 10 units below vertical edge centres until one valid and one invalid preview
    // are pictured. Invalid ones are taken only in columns below 3.
    for (int x = 0; x <= 5 && !(shownValid && shownInvalid); ++x) {
        for (int y = 0; y < 5 && !(shownValid && shownInvalid); ++y) {
            const Point p(-152.5 + (x - 2.5) * 175.0, (y - 2) * 175.0 + 10);
            auto t = game->hospital->getHallwayFromPoint(p);
            if (!t) continue;
            if (t->valid && !shownValid) {
                stage.move(p.x, p.y);
                snap("preview_hallway_valid");
                shownValid = true;
            } else if (!t->valid && !shownInvalid && x < 3) {
                stage.move(p.x, p.y);
                snap("preview_hallway_invalid");
                shownInvalid = true;
            }
        }
    }
    stage.release(600, 500);
    stage.seconds(0.5);

    // The cure icon snapped onto the front patient, with the queue highlight.
    std::shared_ptr<GuiPatient> front;
    for (const auto& child : game->hospital->getGuiPatientQueue()->children())
        if (auto pv = std::dynamic_pointer_cast<GuiPatient>(child)) front = pv;
    ASSERT_TRUE(front);
    auto queue = game->hospital->getGuiPatientQueue();
    // (355, 120) picks up the cure icon. The front patient's design-area position is the sum of
    // the hospital, queue and patient offsets.
    stage.press(355, 120);
    stage.move(game->hospital->x() + queue->x() + front->x(), game->hospital->y() + queue->y() + front->y());
    snap("preview_cure");
    stage.release(600, 500);
    stage.seconds(0.5);

    // A room dropped on a room asks first.
    const Point onWard = cell(3, 2);
    // Cell (3, 2) holds FixedGame's red ward, so the drop there shows the replace question instead
    // of building.
    const Point from2 = hand(0);
    stage.press(from2.x, from2.y);
    stage.move(onWard.x, onWard.y);
    stage.release(onWard.x, onWard.y);
    snap("replace_confirmation");
}

}  // namespace
