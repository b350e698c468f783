/*
 * Shared fixture for board tests. Around each test it swaps the analytics transport for a
 * recording one and the trace sink for a collecting one. It provides builders for hospitals and
 * patients and a driver for the rest of a turn. quietHospital sets the generator, lays out the
 * rooms and only then calls init. snapshot turns the observable board into a string so a test can
 * compare it before and after a refused action.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/Trace.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/TurnPhases.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace quillory_test {

using velmora::gl::DiseaseType;
using velmora::gl::Hospital;
using velmora::gl::Patient;
using velmora::gl::Phases;
using velmora::gl::Room;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;

// A board test: the analytics reporter records its hits, trace lines are
// collected, and hospitals are built on a 5 x 5 grid.
class HospitalFixture : public ::testing::Test {
protected:
    // Analytics is shut down first and the recording transport is set before init, so every hit
    // this test causes lands in transport->hits.
    void SetUp() override {
        velmora::external::Analytics::shutdown();
        transport = std::make_shared<velmora::external::RecordingAnalyticsTransport>();
        velmora::external::Analytics::setTransport(transport);
        velmora::external::Analytics::init("1.0.1");
        // setTraceSink returns the sink it replaced, and TearDown puts that sink back.
        previousSink = velmora::setTraceSink([this](const std::string& line) { traces.push_back(line); });
    }
    void TearDown() override {
        velmora::setTraceSink(previousSink);
        velmora::external::Analytics::shutdown();
    }

    // Constructed, not yet initialised.
    std::shared_ptr<Hospital> newHospital(const std::string& seed = "board") {
        // The grid is 5 cells wide. "TEST" is the label the analytics start hit carries.
        return std::make_shared<Hospital>(5, seed, "TEST");
    }

    // Initialised with no arrivals at all, so a test places its own patients.
    std::shared_ptr<Hospital> quietHospital(const std::vector<velmora::gl::RoomPlacement>& placements = {}) {
        auto hospital = newHospital();
        // The generator is replaced before init, so init queues no patients from it. This differs
        // from the four default arrivals.
        hospital->getPatientQueue().setGenerator(velmora::gl::PatientGenerator::create(std::nullopt, 0));
        // Lobby cell (-1, -1) means the default cell (4, 2).
        hospital->roomSetup(-1, -1, &placements);
        hospital->init();
        return hospital;
    }

    std::shared_ptr<Patient> patient(Hospital& hospital, DiseaseType colour, int health = -1) {
        auto p = std::make_shared<Patient>(&hospital, colour);
        // A negative health keeps the patient's own starting health.
        if (health >= 0) p->setHealth(health);
        return p;
    }

    // The phases after an action, back to ACTION or GAMEOVER, as the play
    // scene drives them.
    static void finishTurn(Hospital& hospital) { velmora::gl::TurnPhases(hospital).finish(); }

    // Everything a refused action must leave alone.
    static std::string snapshot(const Hospital& hospital) {
        // Records the room address in each cell (row by row), both edge tables' hallway flags, and
        // then the turn state, phase, queue seed, queue size and grid text. The '|' separators
        // keep neighbouring fields from running together.
        std::ostringstream out;
        for (int y = 0; y < hospital.getSize(); ++y) {
            for (int x = 0; x < hospital.getSize(); ++x) {
                out << hospital.getRoom(x, y).get() << ',';
            }
        }
        for (const auto& column : hospital.getHorizontalEdges()) {
            for (const auto& edge : column) out << edge.isHallway;
        }
        out << '|';
        for (const auto& column : hospital.getVerticalEdges()) {
            for (const auto& edge : column) out << edge.isHallway;
        }
        out << '|' << hospital.getStateDescriptor() << hospital.canAct() << '|'
            << velmora::enumName(hospital.getPhase()) << '|' << hospital.getPatientQueue().getRandom().getSeed() << '|'
            << hospital.getPatientQueue().getQueueSize() << '|' << hospital.getGridText();
        return out.str();
    }

    // Receives every analytics hit, so tests can check that a refused action sent none.
    std::shared_ptr<velmora::external::RecordingAnalyticsTransport> transport;
    // Every trace line written during the test, in order.
    std::vector<std::string> traces;
    // The sink that was active before SetUp, restored in TearDown.
    velmora::TraceSink previousSink;
};

}  // namespace quillory_test
