// Renders patients into pictures, for looking at them as the player would:
// patient_contact_sheet.png, patient_effects_filmstrip.png and
// busy_board.png in the working directory (the build tree under ctest). The
// board's rooms and lobby are pictured by BoardRoomPicturesTest.cpp.

#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "gui/board/BoardFixture.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiTableau.hpp"

namespace {

using platform::display::Sprite;
using velmora::gl::DiseaseType;
using velmora::gl::Phases;
using velmora::gl::RoomPlacement;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiHospital;
using velmora::gui::GuiPatient;

const DiseaseType COLOURS[] = {DiseaseType::RED,    DiseaseType::GREEN,  DiseaseType::BLUE,
                               DiseaseType::YELLOW, DiseaseType::PURPLE, DiseaseType::BROWN};

class BoardPatientPictures : public game_test::BoardFixture {
protected:
    // A light sheet over the whole design area, views shown twice their size.
    std::shared_ptr<Sprite> sheet(double scale = 2) {
        auto back = std::make_shared<Sprite>();
        back->graphics().beginFill(0xDDE8D0);
        back->graphics().drawRect(-600, -450, 1200, 900);
        back->graphics().endFill();
        stage.scene->addChild(back);
        auto holder = std::make_shared<Sprite>();
        holder->setScaleX(scale);
        holder->setScaleY(scale);
        stage.scene->addChild(holder);
        return holder;
    }
    // A view placed on the sheet in its own holder (so that effects that
    // read the parent's place see 0).
    std::shared_ptr<GuiPatient> place(Sprite& on, const std::shared_ptr<velmora::gl::Patient>& p, GuiHospital& board,
                                      double x, double y) {
        // Two levels above the view at y 0: a dying view climbs one.
        auto band = std::make_shared<Sprite>();
        band->setY(y);
        on.addChild(band);
        auto row = std::make_shared<Sprite>();
        band->addChild(row);
        auto cell = std::make_shared<Sprite>();
        cell->setX(x);
        row->addChild(cell);
        auto view = std::make_shared<GuiPatient>(p, &board);
        cell->addChild(view);
        return view;
    }
};

TEST_F(BoardPatientPictures, PatientContactSheet) {
    auto ward = std::make_shared<Ward>(DiseaseType::RED);
    auto board = makeBoard({{1, 1, ward}});
    stage.scene->removeChild(board.get());
    auto& hospital = *board->getObject();
    auto on = sheet();

    // Row 1: each colour at rest.
    for (int i = 0; i < 6; ++i)
        place(*on, patient(hospital, COLOURS[i], 6), *board, -250 + 70 * i, -170)->stopIdleAnimation();
    // Row 2: each colour half way through a leg of its idle motion.
    const double starts[6] = {0.9, 0.5, 0.95, 0.5, 0.0, 0.25};
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < 6; ++i) order.push_back({starts[i], i});
    std::sort(order.begin(), order.end());
    double now = 0;
    for (const auto& [start, i] : order) {
        advance(start - now, 1.0 / 300);
        now = start;
        place(*on, patient(hospital, COLOURS[i], 6), *board, -250 + 70 * i, -95);
    }
    // Row 3: will be cured, will die, will move, waits, drained, waits and drained.
    auto curable = patient(hospital, DiseaseType::RED, 8);
    ward->addPatient(curable);
    place(*on, curable, *board, -250, -10);
    place(*on, patient(hospital, DiseaseType::BLUE, 1), *board, -180, -10);
    auto mover = patient(hospital, DiseaseType::GREEN, 5);
    mover->setPredictedMove(true);
    place(*on, mover, *board, -110, -10);
    auto waiting = patient(hospital, DiseaseType::YELLOW, 6);
    waiting->setPredictedWait(true);
    place(*on, waiting, *board, -40, -10);
    auto drained = patient(hospital, DiseaseType::BROWN, 6);
    drained->setFollowedBy(DiseaseType::PURPLE);
    place(*on, drained, *board, 30, -10);
    auto both = patient(hospital, DiseaseType::YELLOW, 6);
    both->setPredictedWait(true);
    both->setFollowedBy(DiseaseType::PURPLE);
    place(*on, both, *board, 100, -10);

    // Row 4: a won game's hop (another board), a heart of 12 (shows 9), a
    // heart whose prediction pulses over it.
    auto wonBoard = makeBoard();
    stage.scene->removeChild(wonBoard.get());
    wonBoard->getObject()->incCureCount(100);
    wonBoard->getObject()->advancePhase();
    for (int i = 0; i < 3; ++i)
        place(*on, patient(*wonBoard->getObject(), COLOURS[i], 5), *wonBoard, -250 + 70 * i, 75);
    place(*on, patient(hospital, DiseaseType::PURPLE, 12), *board, -40, 75)->stopIdleAnimation();
    place(*on, patient(hospital, DiseaseType::GREEN, 5), *board, 30, 75)->stopIdleAnimation();
    advance(1.0 - now + 0.4, 1.0 / 300);
    test_pictures::write(stage.driver, "patient_contact_sheet.png");
}

TEST_F(BoardPatientPictures, EffectsFilmstrip) {
    auto board = makeBoard();
    stage.scene->removeChild(board.get());
    auto& hospital = *board->getObject();
    auto on = sheet(1.6);
    const double p = GuiHospital::getPhasePeriod();
    const double rowY[4] = {-190, -60, 50, 160};
    // Rows: heal, cure, hurt, death; columns: 0, 0.2, 0.4, 0.8, 1.1 and 1.4 periods in.
    const double times[6] = {0, 0.2, 0.4, 0.8, 1.1, 1.4};
    struct Row {
        int health;
        bool heal;
        int amount;
    };
    const Row rows[4] = {{4, true, 2}, {7, true, 5}, {5, false, 0}, {1, false, 0}};
    // Start the latest ones first: every column is its own view, started
    // that much earlier than the picture.
    std::vector<std::pair<double, std::pair<int, int>>> starts;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) starts.push_back({1.4 - times[c], {r, c}});
    }
    std::sort(starts.begin(), starts.end());
    double now = 0;
    for (const auto& [at, rc] : starts) {
        advance((at - now) * p, 1.0 / 600);
        now = at;
        const auto& row = rows[rc.first];
        auto sick = patient(hospital, COLOURS[rc.first], row.health);
        auto view = place(*on, sick, *board, -250 + 90 * rc.second, rowY[rc.first]);
        if (row.heal) {
            sick->cure(row.amount);
        } else {
            sick->update();
        }
    }
    advance((1.4 - now) * p, 1.0 / 600);
    test_pictures::write(stage.driver, "patient_effects_filmstrip.png");
}

TEST_F(BoardPatientPictures, BusyBoard) {
    std::vector<RoomPlacement> rooms{
        {1, 0, std::make_shared<Ward>(DiseaseType::RED)},
        {3, 0, std::make_shared<Ward>(DiseaseType::GREEN)},
        {0, 1, std::make_shared<Ward>(DiseaseType::BLUE)},
        {2, 1, std::make_shared<Booster>(BoostType::CAPACITY, BoostShape::SQUARE)},
        {3, 2, std::make_shared<Ward>(DiseaseType::YELLOW)},
        {1, 2, std::make_shared<Ward>(DiseaseType::PURPLE)},
        {0, 3, std::make_shared<Ward>(DiseaseType::BROWN)},
        {2, 3, std::make_shared<Booster>(BoostType::STABILISEQUEUE, std::nullopt)},
        {1, 4, std::make_shared<Booster>(BoostType::CURERATE, BoostShape::ROW)},
    };
    auto board = makeBoard(rooms, false, "BUSYBOARD");
    auto hand = std::make_shared<velmora::gui::GuiTableau>(
        board->getObject().get(), board.get(),
        [](const std::shared_ptr<velmora::gui::GuiRoom>&, platform::events::MouseEvent&) {}, group);
    // Against the right edge of the design area, as the play scene puts it.
    const auto bounds = hand->getRect(hand.get());
    hand->setX(600 - (bounds.x + bounds.width));
    hand->setY(-450 - bounds.y);
    stage.scene->addChild(hand);
    hand->getObject()->init(6);
    auto phases = std::make_shared<velmora::gui::GuiPhases>(board->getObject().get());
    phases->setX(-560);
    phases->setY(425);
    stage.scene->addChild(phases);

    auto& hospital = *board->getObject();
    std::vector<DiseaseType> colours;
    for (int i = 0; i < 18; ++i) colours.push_back(COLOURS[(i * 5) % 6]);
    queueUp(*board, colours, 3);
    for (int i = 0; i < 4; ++i) queueView(*board, hospital.getPatientQueue().getPatients().front());
    // Two turns: the wards fill, then heal while the queue sickens.
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(hospital.passAction());
        board->updateGui();
        for (;;) {
            hospital.advancePhase();
            if (hospital.getPhase() == Phases::ACTION || hospital.getPhase() == Phases::GAMEOVER) break;
            hospital.performPhase();
            board->updateGui();
            phases->update();
            if (turn == 1 && hospital.getPhase() == Phases::SICK) break;
            advance(GuiHospital::getPhasePeriod() + 1.0 / 30, 1.0 / 30);
        }
    }
    int shownPatients = 0;
    for (const auto& view : board->getRooms()) {
        for (auto it = view->guiPatientIterator(); it.hasNext(); it.next()) ++shownPatients;
    }
    for (auto it = board->getGuiPatientQueue()->guiPatientIterator(); it.hasNext(); it.next()) ++shownPatients;
    EXPECT_GE(shownPatients, 20);
    advance(0.12, 1.0 / 60);  // effects in flight
    test_pictures::write(stage.driver, "busy_board.png");
}

}  // namespace
