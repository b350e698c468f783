/*
 * Tests the hospital's patient queue using a fixture that builds hospitals, wards and patients.
 * The tests cover pushing and popping at the front, counters that stop at zero, cures at the
 * action step, the move phase that sends waiting patients into wards, and the sick phase with
 * vampire drains and paramedic saves. They also check the predictions each patient carries. Most
 * tests fill the queue first and only then install receivers on the queue's callbacks, so the
 * receivers see just the calls made by the step under test. Table tests build a fresh hospital for
 * each case and tag every failure with the case name.
 */
#include <gtest/gtest.h>

#include "gl/HospitalFixture.hpp"
#include "velmora/gl/PatientQueue.hpp"

namespace quillory_test {
namespace {

using velmora::gl::PatientList;
using velmora::gl::PatientQueue;
using velmora::gl::Random;
using velmora::gl::RoomPlacement;

class PatientQueueTest : public HospitalFixture {
protected:
    // Describes one patient to create for the queue. When health is left at -1, the patient keeps
    // its colour's starting health; the trace test shows a GREEN patient at 7 days.
    struct Waiting {
        DiseaseType colour;
        int health = -1;
    };

    // Puts patients in the queue, front first, without any callback firing on
    // the test's own receivers (they are installed afterwards).
    PatientList fill(Hospital& hospital, const std::vector<Waiting>& waiting) {
        // Patients are created in the order given, so made[0] is the one that should end up at the
        // front.
        PatientList made;
        for (const auto& w : waiting) made.push_back(patient(hospital, w.colour, w.health));
        // push puts a patient at the front, so the list is pushed from its back. For example,
        // {RED, GREEN, BLUE} is pushed as BLUE, GREEN, RED, which leaves RED first and the queue
        // in the given order.
        for (auto it = made.rbegin(); it != made.rend(); ++it) hospital.getPatientQueue().push(*it);
        return made;
    }

    // Turns a list into its colours so a whole queue can be compared in one expectation.
    static std::vector<DiseaseType> colours(const PatientList& list) {
        std::vector<DiseaseType> out;
        for (const auto& p : list) out.push_back(p->getDiseaseType());
        return out;
    }
    // Turns a list into its healths, front first, for the same kind of whole-list comparison.
    static std::vector<int> healths(const PatientList& list) {
        std::vector<int> out;
        for (const auto& p : list) out.push_back(p->getHealth());
        return out;
    }
};

// The queue's generator takes the first value drawn from the game's stream, and the hospital's
// stream carries on after that draw.
TEST_F(PatientQueueTest, SeedsItsOwnGeneratorFromTheFirstValueOfTheGame) {
    auto hospital = newHospital("queue seed");
    // Rebuilds the hospital's stream from the same text, so the expected first value can be drawn
    // without touching the hospital.
    auto stream = Random::fromText("queue seed");
    const Random expected(stream.getRand());
    EXPECT_EQ(hospital->getPatientQueue().getRandom().getSeed(), expected.getSeed());
    // The hospital's own stream has moved on by exactly that one value.
    EXPECT_EQ(hospital->getRandom().getSeed(), stream.getSeed());
}

TEST_F(PatientQueueTest, PushPopAndFirst) {
    // A RED ward at (3,2) lets patient a be admitted before it is pushed.
    auto hospital = quietHospital({{3, 2, std::make_shared<Ward>(DiseaseType::RED)}});
    auto& queue = hospital->getPatientQueue();
    // An empty queue gives null from both first and pop, rather than failing.
    EXPECT_EQ(queue.first(), nullptr);
    EXPECT_EQ(queue.pop(), nullptr);
    int appeared = 0;
    // Each push reports exactly one patient, placed at the front, already returned by first() and
    // already without a ward.
    queue.onPatientsAppear = [&](PatientList list, bool atFront) {
        ++appeared;
        EXPECT_TRUE(atFront);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front(), queue.first());
        EXPECT_EQ(list.front()->getCurrentWard(), nullptr);
    };
    auto a = patient(*hospital, DiseaseType::RED);
    auto b = patient(*hospital, DiseaseType::RED);
    // Admitting a first shows that pushing clears the patient's ward reference (checked below).
    std::dynamic_pointer_cast<Ward>(hospital->getRoom(3, 2))->addPatient(a);
    queue.push(a);
    queue.push(b);
    EXPECT_EQ(appeared, 2);
    EXPECT_EQ(a->getCurrentWard(), nullptr);
    EXPECT_EQ(queue.getPatients(), (PatientList{b, a}));
    EXPECT_EQ(queue.first(), b);
    // pop returns the front patient and does not raise an appear call, so the count stays at 2.
    EXPECT_EQ(queue.pop(), b);
    EXPECT_EQ(queue.getQueueSize(), 1);
    EXPECT_EQ(appeared, 2);
}

// Leeway 2 minus 3 would reach -1 and is clamped with a trace. Paramedics 4 minus 4 reaches 0
// exactly and writes no trace. The following 0 minus 1 is clamped with the second trace, which is
// why there are exactly two.
TEST_F(PatientQueueTest, CountersStopAtZeroWithOneTraceLine) {
    auto hospital = quietHospital();
    auto& queue = hospital->getPatientQueue();
    queue.increaseQueueLeeway(2);
    queue.decreaseQueueLeeway(3);
    EXPECT_EQ(queue.getQueueLeeway(), 0);
    queue.increaseNumParamedics(4);
    queue.decreaseNumParamedics(4);
    EXPECT_EQ(queue.getNumParamedics(), 0);
    queue.decreaseNumParamedics(1);
    EXPECT_EQ(queue.getNumParamedics(), 0);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[0].find("PatientQueue: queueLeeway was decreased past 0. Manually Set to 0"), std::string::npos);
    EXPECT_NE(traces[1].find("PatientQueue: numParamedics was decreased past 0. Manually Set to 0"), std::string::npos);
    // The trace line also carries the source file location.
    EXPECT_NE(traces[0].find("PatientQueue.cpp:"), std::string::npos);
}

// RED 9 and BLUE 12 are above 8, so both count as cured; GREEN keeps its starting 7 and stays in
// the queue.
TEST_F(PatientQueueTest, CuredWaitingPatientsLeaveAtTheActionWork) {
    auto hospital = quietHospital();
    auto made = fill(*hospital, {{DiseaseType::RED, 9}, {DiseaseType::GREEN}, {DiseaseType::BLUE, 12}});
    std::vector<PatientList> removed;
    // The receiver is set after fill, so it records only the removal made by passAction.
    hospital->getPatientQueue().onPatientsRemoved = [&](PatientList list) { removed.push_back(std::move(list)); };
    ASSERT_TRUE(hospital->passAction());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], (PatientList{made.back(), made.front()}));  // nearest the back first
    EXPECT_EQ(hospital->getCureCount(), 2);
    EXPECT_EQ(colours(hospital->getPatientQueue().getPatients()), std::vector<DiseaseType>{DiseaseType::GREEN});
    // Nobody cured: the call still comes, with an empty list.
    finishTurn(*hospital);
    removed.clear();
    ASSERT_TRUE(hospital->passAction());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_TRUE(removed[0].empty());
}

// cureAction raises YELLOW from 1 to 10, which is above 8, so it is counted as cured and leaves
// the queue.
TEST_F(PatientQueueTest, CureActionHealsNineAndTheActionWorkTakesThePatientOut) {
    auto hospital = quietHospital();
    auto made = fill(*hospital, {{DiseaseType::YELLOW, 1}, {DiseaseType::RED}});
    ASSERT_TRUE(made.front()->cureAction());
    EXPECT_EQ(made.front()->getHealth(), 10);
    EXPECT_EQ(hospital->getCureCount(), 1);
    EXPECT_EQ(hospital->getPatientQueue().getPatients(), PatientList{made.back()});
    // The second cureAction is refused, and RED keeps its starting 5.
    EXPECT_FALSE(made.back()->cureAction());
    EXPECT_EQ(made.back()->getHealth(), 5);
}

// The fixture's patient is passed straight to push, so the queue's list holds the only reference
// to it.
TEST_F(PatientQueueTest, CureActionOnAPatientOnlyTheQueueHoldsIsSafe) {
    auto hospital = quietHospital();
    auto& queue = hospital->getPatientQueue();
    queue.push(patient(*hospital, DiseaseType::YELLOW, 1));
    // Called straight through the queue's own entry: the patient is let go
    // during its own action.
    ASSERT_TRUE(queue.getPatients().front()->cureAction());
    // The queue ends up empty, and the cure is counted even though the patient left during its own
    // call.
    EXPECT_TRUE(queue.getPatients().empty());
    EXPECT_EQ(hospital->getCureCount(), 1);
}

// Not a quiet hospital: init's own first arrivals are what this test observes.
TEST_F(PatientQueueTest, InitBringsTheFirstArrivalsWithPredictions) {
    auto hospital = newHospital();
    hospital->roomSetup(-1, -1, nullptr);
    int calls = 0;
    // The arrivals come in one call marked not-at-front, and that call lists the whole queue of 4.
    hospital->getPatientQueue().onPatientsAppear = [&](PatientList list, bool atFront) {
        ++calls;
        EXPECT_FALSE(atFront);
        EXPECT_EQ(list, hospital->getPatientQueue().getPatients());
        // Predictions were made before the call: nobody can move, all stay.
        for (const auto& p : list) EXPECT_FALSE(p->willMoveIntoRoom());
        // The last arrival has nobody behind it, so it has no follower colour.
        EXPECT_FALSE(list.back()->getFollowedBy().has_value());
    };
    hospital->init();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hospital->getPatientQueue().getQueueSize(), 4);
}

// One row of the move-phase table. moves lists the callback reports in order, as (queue index at
// that moment, position in wards), and left is the expected queue afterwards, front first.
struct MoveCase {
    const char* name;
    int leeway;
    std::vector<DiseaseType> queue;
    std::vector<RoomPlacement> wards;
    std::vector<int> cureRateRaise;          // per ward
    std::vector<std::pair<int, int>> moves;  // (queue index, ward index)
    std::vector<DiseaseType> left;
};

// Leeway is the number of stuck patients that a patient further back may pass. A queue index is
// counted in the queue as it stands when the move is made, so two moves from the front are both
// reported as index 0.
TEST_F(PatientQueueTest, MovePhaseTable) {
    using D = DiseaseType;
    auto ward = [](D colour, int x, int y) { return RoomPlacement{x, y, std::make_shared<Ward>(colour)}; };
    const std::vector<MoveCase> cases{
        {"leeway 0: only the front may move",
         0,
         {D::RED, D::GREEN},
         {ward(D::GREEN, 0, 0)},
         {0},
         {},
         {D::RED, D::GREEN}},
        {"leeway 1: second passes the first", 1, {D::RED, D::GREEN}, {ward(D::GREEN, 0, 0)}, {0}, {{1, 0}}, {D::RED}},
        {"leeway 2: third passes two",
         2,
         {D::RED, D::GREEN, D::BLUE},
         {ward(D::BLUE, 0, 0)},
         {0},
         {{2, 0}},
         {D::RED, D::GREEN}},
        {"leeway 1: third stays",
         1,
         {D::RED, D::GREEN, D::BLUE},
         {ward(D::BLUE, 0, 0)},
         {0},
         {},
         {D::RED, D::GREEN, D::BLUE}},
        {"best cure rate first",
         0,
         {D::GREEN, D::GREEN},
         {ward(D::GREEN, 0, 0), ward(D::GREEN, 1, 0)},
         {2, 5},
         {{0, 1}, {0, 0}},
         {}},
        {"tie: first in the vacant list",
         0,
         {D::GREEN},
         {ward(D::GREEN, 0, 0), ward(D::GREEN, 1, 2)},
         {0, 0},
         {{0, 1}},
         {}},
        {"blue ward takes two",
         0,
         {D::BLUE, D::BLUE, D::BLUE},
         {ward(D::BLUE, 0, 0)},
         {0},
         {{0, 0}, {0, 0}},
         {D::BLUE}},
        {"front moves, then the next front",
         1,
         {D::RED, D::GREEN, D::RED},
         {ward(D::RED, 0, 0), ward(D::GREEN, 1, 0)},
         {0, 0},
         {{0, 0}, {0, 1}},
         {D::RED}},
    };
    for (const auto& c : cases) {
        auto hospital = quietHospital(c.wards);
        auto& queue = hospital->getPatientQueue();
        // Leeway starts at 0, so raising it by the case value sets it exactly.
        queue.increaseQueueLeeway(c.leeway);
        for (std::size_t i = 0; i < c.wards.size(); ++i) {
            // Cure rates are raised before the queue is filled and the phase runs, so the ward
            // choice sees them. In "best cure rate first", the ward raised by 5 is picked before
            // the one raised by 2.
            std::dynamic_pointer_cast<Ward>(c.wards[i].room)->increaseCureRate(c.cureRateRaise[i]);
        }
        std::vector<Waiting> waiting;
        for (auto colour : c.queue) waiting.push_back({colour});
        fill(*hospital, waiting);
        std::vector<std::pair<int, int>> moves;
        // Maps the target room back to its position in c.wards, or -1 if it is not one of the
        // case's wards.
        queue.onMovePatientToRoom = [&](int index, const std::shared_ptr<Room>& to) {
            int wardIndex = -1;
            for (std::size_t i = 0; i < c.wards.size(); ++i) {
                if (c.wards[i].room == to) wardIndex = static_cast<int>(i);
            }
            moves.emplace_back(index, wardIndex);
        };
        // Only the move phase runs, so the queue changes only through moves.
        hospital->doPhaseMove();
        EXPECT_EQ(moves, c.moves) << c.name;
        EXPECT_EQ(colours(queue.getPatients()), c.left) << c.name;
    }
}

TEST_F(PatientQueueTest, MovedPatientsLieInTheirWardAndTheOthersKeepTheirOrder) {
    auto green = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({{0, 0, green}});
    // Leeway 2 lets GREEN, third in line, pass both RED and BLUE.
    hospital->getPatientQueue().increaseQueueLeeway(2);
    auto made = fill(*hospital, {{DiseaseType::RED}, {DiseaseType::BLUE}, {DiseaseType::GREEN}, {DiseaseType::YELLOW}});
    std::vector<std::shared_ptr<Patient>> duringCallback;
    hospital->getPatientQueue().onMovePatientToRoom = [&](int index, const std::shared_ptr<Room>&) {
        // The index reported is GREEN's position before it left the queue.
        EXPECT_EQ(index, 2);
    };
    hospital->doPhaseMove();
    auto it = made.begin();
    // made is in queue order, front first.
    auto red = *it++, blue = *it++, movedGreen = *it++, yellow = *it;
    EXPECT_EQ(green->getPatients(), PatientList{movedGreen});
    EXPECT_EQ(movedGreen->getCurrentWard(), green.get());
    // RED, BLUE and YELLOW close the gap and keep their relative order.
    EXPECT_EQ(hospital->getPatientQueue().getPatients(), (PatientList{red, blue, yellow}));
}

// One row of the sick-phase table. drained lists the deaths from the vampire pass and sickened
// those from the sickness pass, both as indices into the queue as filled.
struct SickCase {
    const char* name;
    int paramedics;
    std::vector<std::pair<DiseaseType, int>> queue;
    std::vector<int> drained;     // queue indices, as the first removal call lists them
    std::vector<int> sickened;    // as the second
    std::vector<int> leftHealth;  // of the remaining patients, front first
};

// Saves go, front to back, to patients who would die in the pass at hand. In "drained to 1 and
// saved in the sickness pass", BLUE 2 is drained to 1 without dying and is saved only in the
// sickness pass, so it stays at 1. A feeding PURPLE keeps its health, and anyone not saved loses
// 1, as in GREEN 5 to 4.
TEST_F(PatientQueueTest, SickPhaseTable) {
    using D = DiseaseType;
    const std::vector<SickCase> cases{
        {"drained to death", 0, {{D::YELLOW, 1}, {D::PURPLE, 3}}, {0}, {}, {3}},
        {"saved in the drain pass keeps its flag", 4, {{D::YELLOW, 1}, {D::PURPLE, 3}}, {}, {}, {1, 3}},
        {"one save goes to the drained patient first",
         1,
         {{D::YELLOW, 1}, {D::PURPLE, 3}, {D::RED, 1}},
         {},
         {2},
         {1, 3}},
        {"drained to 1 and saved in the sickness pass", 1, {{D::BLUE, 2}, {D::PURPLE, 5}}, {}, {}, {1, 5}},
        {"two purples at 1", 0, {{D::PURPLE, 1}, {D::PURPLE, 1}}, {0}, {}, {1}},
        {"dead before the phase, nobody behind", 0, {{D::RED, 0}, {D::GREEN, 5}}, {}, {0}, {4}},
        {"dead before the phase, in front of a purple", 0, {{D::RED, 0}, {D::PURPLE, 5}}, {0}, {}, {5}},
        {"removal list nearest the back first", 0, {{D::RED, 1}, {D::GREEN, 1}, {D::BLUE, 5}}, {}, {1, 0}, {4}},
        {"saves front to back until used", 2, {{D::RED, 1}, {D::GREEN, 1}, {D::BLUE, 1}}, {}, {2}, {1, 1}},
        {"empty queue", 3, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto hospital = quietHospital();
        auto& queue = hospital->getPatientQueue();
        // Paramedics start at 0, so this sets the number of saves exactly.
        queue.increaseNumParamedics(c.paramedics);
        std::vector<Waiting> waiting;
        for (const auto& [colour, health] : c.queue) waiting.push_back({colour, health});
        auto made = fill(*hospital, waiting);
        // Indexes patients by their place at fill time, because removals shrink the live queue.
        std::vector<std::shared_ptr<Patient>> byIndex(made.begin(), made.end());
        auto indices = [&](const PatientList& list) {
            std::vector<int> out;
            for (const auto& p : list) {
                out.push_back(static_cast<int>(std::find(byIndex.begin(), byIndex.end(), p) - byIndex.begin()));
            }
            return out;
        };
        std::vector<PatientList> removed;
        queue.onPatientsRemoved = [&](PatientList list) {
            // The death count already includes this call's patients.
            int before = 0;
            for (const auto& earlier : removed) before += static_cast<int>(earlier.size());
            EXPECT_EQ(hospital->getDeathCount(), before + static_cast<int>(list.size())) << c.name;
            removed.push_back(std::move(list));
        };
        hospital->doPhaseSick();
        // The phase always makes two removal calls, even when a list is empty, as in the
        // empty-queue case.
        ASSERT_EQ(removed.size(), 2u) << c.name;
        EXPECT_EQ(indices(removed[0]), c.drained) << c.name;
        EXPECT_EQ(indices(removed[1]), c.sickened) << c.name;
        EXPECT_EQ(healths(queue.getPatients()), c.leftHealth) << c.name;
        // Every save is used up by the end of the phase.
        for (const auto& p : queue.getPatients()) EXPECT_FALSE(p->isStabilized()) << c.name;
    }
}

// The receiver copies each list and keeps it, so both lists must still hold their patients after
// the phase.
TEST_F(PatientQueueTest, RemovalListsAreTheReceiversToKeep) {
    auto hospital = quietHospital();
    fill(*hospital, {{DiseaseType::YELLOW, 1}, {DiseaseType::PURPLE, 3}, {DiseaseType::RED, 1}});
    std::vector<PatientList> kept;
    hospital->getPatientQueue().onPatientsRemoved = [&](PatientList list) { kept.push_back(list); };
    hospital->doPhaseSick();
    ASSERT_EQ(kept.size(), 2u);
    // YELLOW 1 is drained to death by the PURPLE behind it, and RED 1 dies of sickness.
    EXPECT_EQ(colours(kept[0]), std::vector<DiseaseType>{DiseaseType::YELLOW});
    EXPECT_EQ(colours(kept[1]), std::vector<DiseaseType>{DiseaseType::RED});
}

TEST_F(PatientQueueTest, PredictionsAndPredictedDeaths) {
    using D = DiseaseType;
    {
        auto hospital = quietHospital();
        // Two PURPLE patients at 1: the back one feeds on the front one.
        auto made = fill(*hospital, {{D::PURPLE, 1}, {D::PURPLE, 1}});
        hospital->getPatientQueue().updatePatientPredictions();
        const auto& front = made.front();
        const auto& back = made.back();
        EXPECT_TRUE(front->willBeFedUpon());
        // The front patient is predicted to lose 1 to sickness and 1 to the bite, and the
        // prediction stops at 0.
        EXPECT_EQ(front->getPredictedHealth(), 0);
        EXPECT_TRUE(front->willDie());
        EXPECT_TRUE(back->getFeeding());
        // The feeding back patient loses nothing, so its prediction stays at 1.
        EXPECT_EQ(back->getPredictedHealth(), 1);
        EXPECT_FALSE(back->willDie());
        EXPECT_FALSE(back->getFollowedBy().has_value());
        EXPECT_FALSE(front->getFeeding());
    }
    {
        // Leeway 1: RED cannot move and lets GREEN pass; BLUE behind stays.
        auto hospital = quietHospital({{0, 0, std::make_shared<Ward>(D::GREEN)}});
        hospital->getPatientQueue().increaseQueueLeeway(1);
        auto made = fill(*hospital, {{D::RED}, {D::GREEN}, {D::PURPLE}, {D::BLUE}});
        hospital->getPatientQueue().updatePatientPredictions();
        std::vector<std::shared_ptr<Patient>> p(made.begin(), made.end());
        EXPECT_TRUE(p[0]->willWait());
        EXPECT_FALSE(p[0]->willMoveIntoRoom());
        EXPECT_TRUE(p[1]->willMoveIntoRoom());
        EXPECT_FALSE(p[2]->willWait());  // the second stuck patient ends the search
        // GREEN is predicted to move, so RED's follower is the PURPLE behind GREEN.
        EXPECT_EQ(p[0]->getFollowedBy(), D::PURPLE);
        EXPECT_TRUE(p[2]->getFeeding());
        EXPECT_EQ(p[2]->getFollowedBy(), D::BLUE);
        EXPECT_FALSE(p[3]->getFollowedBy().has_value());
        // A PURPLE patient that stood behind before no longer counts once it leaves.
        hospital->doPhaseMove();
        // After the move phase takes GREEN, pop removes RED, which leaves PURPLE in front of BLUE.
        hospital->getPatientQueue().pop();
        hospital->getPatientQueue().updatePatientPredictions();
        EXPECT_FALSE(p[3]->getFollowedBy().has_value());
    }
    {
        auto hospital = quietHospital();
        fill(*hospital, {{D::RED, 1}, {D::GREEN, 1}, {D::BLUE, 1}, {D::YELLOW, 5}});
        auto& queue = hospital->getPatientQueue();
        queue.updatePatientPredictions();
        // RED, GREEN and BLUE at 1 are each predicted to die, while YELLOW at 5 is not.
        EXPECT_EQ(queue.getPredictedDeaths(), 3);
        queue.increaseNumParamedics(1);
        // The predicted count uses the current number of paramedics without a new prediction pass.
        // Each paramedic removes one death, and four paramedics against three deaths give 0, not a
        // negative count.
        EXPECT_EQ(queue.getPredictedDeaths(), 2);
        queue.increaseNumParamedics(3);
        EXPECT_EQ(queue.getPredictedDeaths(), 0);
    }
}

TEST_F(PatientQueueTest, TraceListsTheWaitingPatients) {
    auto hospital = quietHospital();
    fill(*hospital, {{DiseaseType::RED, 3}, {DiseaseType::GREEN}});
    traces.clear();
    // All waiting patients go into one trace line, each on its own tab-indented line, front first.
    hospital->getPatientQueue().tracePatients();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("\n\tPatient: Disease: DiseaseType.RED 3 days to live.\n\tPatient: Disease: "
                             "DiseaseType.GREEN 7 days to live."),
              std::string::npos);
}

}  // namespace
}  // namespace quillory_test
