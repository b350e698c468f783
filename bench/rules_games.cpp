// Whole games of the rules engine without a screen, played from fixed seeds
// by a simple policy that only makes legal moves.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>

#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TurnPhases.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace {

using velmora::gl::Hospital;
using velmora::gl::Phases;
using velmora::gl::Tableau;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::Ward;

// Returns at once when analytics is already initialised, so each benchmark can call it without a
// second init. The null transport is installed before init, so the games send nothing while they
// are timed.
void quietAnalytics() {
    if (velmora::external::Analytics::isInitialised()) return;
    velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
    velmora::external::Analytics::init("1.0.1");
}

struct Game {
    // The tableau receives the hospital's raw pointer. It is declared after the hospital, so it is
    // destroyed first and never outlives that pointer. The tableau is filled before the hospital
    // is initialised, and predictions are refreshed last.
    explicit Game(const std::string& seed) : hospital(std::make_shared<Hospital>(5, seed, "BENCH")) {
        tableau = std::make_shared<Tableau>(hospital.get());
        tableau->init(Tableau::DEFAULT_SIZE);
        hospital->init();
        hospital->getPatientQueue().updatePatientPredictions();
    }

    // Scans column by column, x outer and y inner, and reports the first empty cell that the
    // hospital accepts. On false, cellX and cellY are left as they were.
    bool emptyValidCell(int& cellX, int& cellY) const {
        for (int x = 0; x < hospital->getSize(); ++x) {
            for (int y = 0; y < hospital->getSize(); ++y) {
                if (!hospital->getRoom(x, y) && hospital->isValidBuildLocation(x, y)) {
                    cellX = x;
                    cellY = y;
                    return true;
                }
            }
        }
        return false;
    }

    // Uses only the first free cell. A hand room is wanted if it is a ward whose disease type is
    // not yet on the grid, or if it is any booster. Rooms are tried in hand order, and the first
    // one the hospital accepts leaves the hand.
    bool buildSomething() {
        int x = 0, y = 0;
        if (!emptyValidCell(x, y)) return false;
        std::set<velmora::gl::DiseaseType> onGrid;
        for (int cx = 0; cx < hospital->getSize(); ++cx) {
            for (int cy = 0; cy < hospital->getSize(); ++cy) {
                if (auto* ward = dynamic_cast<Ward*>(hospital->getRoom(cx, cy).get()))
                    onGrid.insert(ward->getDiseaseType());
            }
        }
        for (const auto& room : tableau->getHand()) {
            auto* ward = dynamic_cast<Ward*>(room.get());
            const bool wanted =
                ward ? !onGrid.count(ward->getDiseaseType()) : dynamic_cast<Booster*>(room.get()) != nullptr;
            if (!wanted) continue;
            // keep holds its own reference, so the room outlives its removal from the hand.
            auto keep = room;
            if (ward) ward->setDefaultValues();
            if (hospital->placeRoom(x, y, keep)) {
                tableau->removeRoom(keep);
                return true;
            }
        }
        return false;
    }

    // Both loops run to n inclusive, so the far boundary lines are tried too. For n = 5, x and y
    // each take the values 0 to 5, with true tried only where x < 5 and false only where y < 5.
    // The first accepted hallway ends the search.
    bool extendHallways() {
        const int n = hospital->getSize();
        for (int x = 0; x <= n; ++x) {
            for (int y = 0; y <= n; ++y) {
                if (x < n && hospital->placeHallway(true, x, y)) return true;
                if (y < n && hospital->placeHallway(false, x, y)) return true;
            }
        }
        return false;
    }

    // The strict < keeps the earliest patient on ties. It cures only at health 2 or below. An
    // empty queue gives false.
    bool cureWeakest() {
        std::shared_ptr<velmora::gl::Patient> weakest;
        for (const auto& patient : hospital->getPatientQueue().getPatients()) {
            if (!weakest || patient->getHealth() < weakest->getHealth()) weakest = patient;
        }
        return weakest && weakest->getHealth() <= 2 && weakest->cureAction();
    }

    // One action, then the phases back to ACTION or to the end.
    void playTurn() {
        // Short-circuit priority: build, then hallways on turns 0, 3, 6 and so on, then cure, then
        // a refill on turns 1, 5, 9 and so on, and pass otherwise. turns counts calls to playTurn,
        // not the game's own turn number.
        const bool acted = buildSomething() || ((turns % 3 == 0) && extendHallways()) || cureWeakest() ||
                           ((turns % 4 == 1) && tableau->fillTableauRandom()) || hospital->passAction();
        benchmark::DoNotOptimize(acted);
        ++turns;
        velmora::gl::TurnPhases(*hospital).finish();
    }

    bool over() const { return hospital->getPhase() == Phases::GAMEOVER; }

    std::shared_ptr<Hospital> hospital;
    std::shared_ptr<Tableau> tableau;
    long turns = 0;
};

// Indexed by the count of games played, so runs cycle through the same eight seeded games in
// order.
const char* const SEEDS[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};

// Games with the game's own end rules: most end after about ten turns.
void BM_WholeGame(benchmark::State& state) {
    quietAnalytics();
    long games = 0, turns = 0;
    for (auto _ : state) {
        // Construction is inside the timed loop, so setup is part of each measurement.
        Game game(SEEDS[games % std::size(SEEDS)]);
        while (!game.over()) game.playTurn();
        turns += game.turns;
        ++games;
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
    // kIsRate counters are divided by elapsed time. This ratio is plain, and it divides by 1 when
    // no game ran.
    state.counters["turns/game"] = static_cast<double>(turns) / static_cast<double>(games ? games : 1);
}
BENCHMARK(BM_WholeGame);

// Exactly 100 turns: the end rules are pushed out of reach, so the queue,
// the wards and the hand keep working for the whole game.
void BM_HundredTurnGame(benchmark::State& state) {
    quietAnalytics();
    long games = 0, turns = 0;
    for (auto _ : state) {
        Game game(SEEDS[games % std::size(SEEDS)]);
        game.hospital->getEndCondition().setNumPatsToCure(1000000);
        game.hospital->getEndCondition().setNumPatsToKill(1000000);
        while (game.turns < 100 && !game.over()) game.playTurn();
        turns += game.turns;
        ++games;
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
}
// Reported in microseconds rather than the default unit.
BENCHMARK(BM_HundredTurnGame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
