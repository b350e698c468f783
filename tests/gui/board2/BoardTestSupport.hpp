#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/WidgetTestSupport.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/RoomPlacement.hpp"

namespace game_test {

// A board-view test: a fresh run's headless stage with a stand-in scene at
// the design origin, the analytics reporter dropping its hits, trace lines
// collected, and hospitals on a 5 x 5 grid.
class BoardFixture : public ::testing::Test {
protected:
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

    std::shared_ptr<velmora::gl::Patient> patient(velmora::gl::Hospital& hospital, velmora::gl::DiseaseType colour,
                                                  int health = -1) {
        auto p = std::make_shared<velmora::gl::Patient>(&hospital, colour);
        if (health >= 0) p->setHealth(health);
        return p;
    }

    WidgetStage stage;
    TraceRecorder traces;
};

}  // namespace game_test
