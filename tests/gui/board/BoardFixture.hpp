#pragma once

// A fixture over a quiet board, on which no patient arrives unless the test
// adds one, with helpers to queue patients up, find their views and step
// frames: for the tests of the patients, the queue, their effects, the hand
// and the phase bar. The board's ground, rooms and lobby are tested on the
// boards of BoardStage.hpp, built with their rooms as the play scene does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/WidgetTestSupport.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenGroup.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/RoomPlacement.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"

namespace game_test {

// A board-view test: a fresh run's headless stage with a stand-in scene at
// the design origin, the analytics reporter dropping its hits, trace lines
// collected, and boards on a 5 x 5 grid.
class BoardFixture : public ::testing::Test {
protected:
    using Clicked = std::pair<std::shared_ptr<velmora::gui::GuiPatient>, int>;

    BoardFixture() { velmora::external::Analytics::init("1.0.1"); }

    // Initialised with no arrivals at all, so a test places its own patients.
    std::shared_ptr<velmora::gl::Hospital> quietHospital(
        const std::vector<velmora::gl::RoomPlacement>& placements = {}) {
        auto hospital = std::make_shared<velmora::gl::Hospital>(5, "board", "TEST");
        hospital->getPatientQueue().setGenerator(velmora::gl::PatientGenerator::create(std::nullopt, 0));
        hospital->roomSetup(-1, -1, &placements);
        hospital->init();
        return hospital;
    }

    // A board as the play scene builds it, in the scene at (-152.5, 0), its
    // rooms laid; with `quiet` no patient arrives unless a test adds one.
    std::shared_ptr<velmora::gui::GuiHospital> makeBoard(const std::vector<velmora::gl::RoomPlacement>& placements = {},
                                                         bool quiet = true, const std::string& seed = "board") {
        auto board = std::make_shared<velmora::gui::GuiHospital>(
            seed, "TEST",
            [this](const std::shared_ptr<velmora::gui::GuiPatient>& view, platform::events::MouseEvent&) {
                clicked.push_back(view);
            },
            5, group);
        board->setX(-152.5);
        stage.scene->addChild(board);
        auto& hospital = *board->getObject();
        if (quiet) hospital.getPatientQueue().setGenerator(velmora::gl::PatientGenerator::create(std::nullopt, 0));
        hospital.roomSetup(-1, -1, &placements);
        hospital.init();
        board->addInitialRooms([](const std::shared_ptr<velmora::gui::GuiRoom>&, platform::events::MouseEvent&) {});
        board->draw(true);
        return board;
    }

    std::shared_ptr<velmora::gl::Patient> patient(velmora::gl::Hospital& hospital, velmora::gl::DiseaseType colour,
                                                  int health = -1) {
        auto p = std::make_shared<velmora::gl::Patient>(&hospital, colour);
        if (health >= 0) p->setHealth(health);
        return p;
    }

    // Patients put in the queue front to back, as the model's pushes at the
    // front do; the views grown in at once.
    std::vector<std::shared_ptr<velmora::gl::Patient>> queueUp(velmora::gui::GuiHospital& board,
                                                               const std::vector<velmora::gl::DiseaseType>& colours,
                                                               int health = 5) {
        auto& hospital = *board.getObject();
        std::vector<std::shared_ptr<velmora::gl::Patient>> out;
        for (const auto colour : colours) out.push_back(patient(hospital, colour, health));
        for (auto it = out.rbegin(); it != out.rend(); ++it) hospital.getPatientQueue().push(*it);
        hospital.getPatientQueue().updatePatientPredictions();
        settle();
        return out;
    }

    // The view of a model patient in the queue view, or null.
    static std::shared_ptr<velmora::gui::GuiPatient> queueView(velmora::gui::GuiHospital& board,
                                                               const std::shared_ptr<velmora::gl::Patient>& p) {
        for (auto it = board.getGuiPatientQueue()->guiPatientIterator(); it.hasNext();) {
            auto view = it.next();
            if (view->getObject() == p) return view;
        }
        return nullptr;
    }

    static std::shared_ptr<velmora::gui::GuiRoom> roomAt(velmora::gui::GuiHospital& board, int x, int y) {
        for (const auto& view : board.getRooms()) {
            if (view->placeAtX == x && view->placeAtY == y) return view;
        }
        return nullptr;
    }

    // Frames of the given length until `seconds` have passed.
    void advance(double seconds, double frame = 1.0 / 300) {
        for (double t = 0; t < seconds - 1e-12; t += frame) stage.driver.step(std::min(frame, seconds - t));
    }
    // Long enough for every layout and walk-in to end (idle motions go on).
    void settle() { advance(3 * velmora::gui::GuiHospital::getPhasePeriod(), 1.0 / 30); }

    WidgetStage stage;
    TraceRecorder traces;
    std::shared_ptr<platform::tween::TweenGroup> group = platform::tween::TweenGroup::create();
    std::vector<std::shared_ptr<velmora::gui::GuiPatient>> clicked;
};

}  // namespace game_test
