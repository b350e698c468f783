// A level at rest: the real play scene at 1200 x 900 in software, in its
// action phase, waiting for the player's move, with every cell of the board
// built and a long queue. Nothing is played while it is measured; only the
// idle motions, the hearts' prediction pulses and the gauges move.
//
// Prints, as plain lines:
//  - how the board was reached (patients in the queue and the wards, rooms);
//  - 10 s of frames paced at 30 a second by the wall clock, as the window's
//    loop paces them: the CPU time of the whole process per second of wall
//    time, and the CPU time of the main thread per frame (median, p95, max);
//  - the pixels the frames drew again, on average.
//
//   taskset -c 2 build/release/quillory_bench_play_at_rest
// Needs QUILLORY_ASSETS (or the assets folder beside the working directory).
// QUILLORY_BENCH_SECONDS changes the measured time; QUILLORY_BENCH_PNG=file
// writes the frame after the measured ones, to look at. Under callgrind,
// --toggle-collect='*restFrame*' counts the instructions of the measured
// frames alone, a figure that does not move with the machine's load.

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "play_bench.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/PatientQueue.hpp"

using namespace play_bench;

namespace {

double processCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One cell of the board that holds nothing yet, and whether a room can go there now.
struct EmptyCell {
    int x = -1;
    int y = -1;
    bool buildable = false;
};

std::vector<EmptyCell> emptyCells(const velmora::gl::Hospital& h) {
    std::vector<EmptyCell> cells;
    for (int y = 0; y < h.getSize(); ++y)
        for (int x = 0; x < h.getSize(); ++x)
            if (!h.getRoom(x, y)) cells.push_back({x, y, h.isValidBuildLocation(x, y)});
    return cells;
}

// The hallway that brings the network nearest to a cell that holds nothing,
// as a script line, or "" when none can be built.
std::string nextHallway(const velmora::gl::Hospital& h, const std::vector<EmptyCell>& cells) {
    const int n = h.getSize();
    std::string best;
    double nearest = 1e9;
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        const auto& edges = horizontal ? h.getHorizontalEdges() : h.getVerticalEdges();
        for (int x = 0; x < static_cast<int>(edges.size()); ++x) {
            for (int y = 0; y < static_cast<int>(edges[x].size()); ++y) {
                const auto& edge = edges[x][y];
                if (edge.isHallway || !h.hasAdjoiningHallway(x, y, &edge)) continue;
                if (horizontal ? (x >= n || y > n) : (x > n || y >= n)) continue;
                // The middle of the edge, in cells.
                const double mx = horizontal ? x + 0.5 : x;
                const double my = horizontal ? y : y + 0.5;
                for (const auto& cell : cells) {
                    const double d = std::abs(cell.x + 0.5 - mx) + std::abs(cell.y + 0.5 - my);
                    if (d < nearest) {
                        nearest = d;
                        best = std::string("hallway ") + (horizontal ? "h " : "v ") + std::to_string(x) + " " +
                               std::to_string(y);
                    }
                }
            }
        }
    }
    return best;
}

// The room of the hand that takes in the most of the queue: the ward of its
// commonest colour, else any room; -1 for an empty hand.
int bestRoom(const velmora::gl::Hospital& h, const std::vector<std::shared_ptr<velmora::gl::Room>>& hand) {
    int best = hand.empty() ? -1 : 0;
    int most = 0;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const auto ward = std::dynamic_pointer_cast<velmora::gl::rooms::Ward>(hand[i]);
        if (!ward) continue;
        int waiting = 0;
        for (const auto& patient : h.getPatientQueue().getPatients())
            waiting += patient->getDiseaseType() == ward->getDiseaseType() ? 1 : 0;
        if (waiting > most) {
            most = waiting;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Plays on from the busy board, by pointer, until every cell holds a room:
// a room from the hand on a cell that can take one, else a hallway that opens
// a cell, else a draw. False when it cannot.
bool fillBoard(Bench& bench) {
    for (int turn = 0; turn < 60; ++turn) {
        for (int i = 0; i < 300 && !bench.idle(); ++i) bench.frames(1);
        bench.closeCard();
        const auto& h = *bench.game->hospital->getObject();
        if (bench.over()) return false;
        const auto cells = emptyCells(h);
        if (cells.empty()) return true;
        std::string line;
        const int room = bestRoom(h, bench.game->tableau->getObject()->getHand());
        for (const auto& cell : cells) {
            if (cell.buildable && room >= 0) {
                line = "build " + std::to_string(room) + " " + std::to_string(cell.x) + " " + std::to_string(cell.y);
                break;
            }
        }
        if (line.empty()) line = nextHallway(h, cells);
        bench.play(line.empty() ? "draw" : line);
        bench.frames(1);
    }
    return false;
}

// One measured frame, apart so that callgrind can count its instructions
// alone: valgrind --tool=callgrind --toggle-collect='*restFrame*' ...
__attribute__((noinline)) void restFrame(Bench& bench) {
    bench.driver->step();
    bench.driver->render();
}

}  // namespace

int main() {
    const char* secondsText = std::getenv("QUILLORY_BENCH_SECONDS");
    const double seconds = secondsText ? std::atof(secondsText) : 10.0;
    Bench bench;
    bench.driver->renderEveryFrame = false;
    const char* seed = std::getenv("QUILLORY_BENCH_SEED");
    bench.startGame(seed ? seed : "QWERTYUI");
    // A greedy builder loses patients by the dozen: neither end may come
    // before the board is full.
    auto& end = bench.game->hospital->getObject()->getEndCondition();
    end.setNumPatsToKill(1000);
    end.setNumPatsToCure(1000);
    const bool full = fillBoard(bench);
    // Then the queue grows while the wards fill: by then hardly anyone
    // arrives, so more come.
    bench.game->hospital->getObject()->getPatientQueue().getGenerator()->addSection(0, std::nullopt, 12);
    for (int turn = 0; turn < 40 && !bench.over(); ++turn) {
        if (bench.game->hospital->getObject()->getPatientQueue().getPatients().size() >= 14) break;
        bench.playAll({"pass"});
        bench.closeCard();
    }
    // The cards and the last phase's effects end; what is left moves forever.
    bench.closeCard();
    // QUILLORY_BENCH_SIZE=WxH measures the level in a window of that size
    // (the game's own 1200 x 900 unless given), reached once it is at rest.
    int width = 1200;
    int height = 900;
    if (const char* size = std::getenv("QUILLORY_BENCH_SIZE")) {
        if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
            std::fprintf(stderr, "QUILLORY_BENCH_SIZE must be WIDTHxHEIGHT, e.g. 7680x4320\n");
            return 2;
        }
        bench.driver->resizeWindow(width, height);
    }
    bench.frames(90);
    // A player's pause lasts far longer than the measured frames: they
    // begin once the level has been drawn at rest for two seconds, paced as
    // the window paces them, when what settles at rest has settled.
    using Wall = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(1.0 / 30));
    for (int i = 0; i < 60; ++i) {
        bench.driver->step();
        bench.driver->render();
        std::this_thread::sleep_for(period);
    }
    const auto& h = *bench.game->hospital->getObject();
    int rooms = 0;
    for (int y = 0; y < h.getSize(); ++y)
        for (int x = 0; x < h.getSize(); ++x) rooms += h.getRoom(x, y) ? 1 : 0;
    const int queue = static_cast<int>(h.getPatientQueue().getPatients().size());
    std::printf("board at rest: %d of %d cells built%s, %d patients in the queue, %d in all, turn %d, %s\n", rooms,
                h.getSize() * h.getSize(), full ? "" : " (the game ended first)", queue, bench.patients(),
                h.getTurnNumber(), bench.idle() && h.canAct() ? "waiting for the player" : "NOT waiting");

    const int frames = static_cast<int>(seconds * 30 + 0.5);
    std::vector<double> times;
    double redrawn = 0;
    const std::uint64_t rastersBefore = bench.driver->renderer().rasterCount();
    const double cpuStart = processCpuSeconds();
    const auto wallStart = Wall::now();
    auto next = wallStart;
    for (int i = 0; i < frames; ++i) {
        const double start = Clock::now();
        restFrame(bench);
        times.push_back(msSince(start));
        for (const auto& r : bench.driver->renderer().redrawn()) redrawn += r.width * r.height;
        next += period;
        std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(Wall::now() - wallStart).count();
    const double cpu = processCpuSeconds() - cpuStart;
    std::printf("%d frames in %.2f s of wall time: CPU %.1f ms per second (%.2f %% of one core)\n", frames, wall,
                1000 * cpu / wall, 100 * cpu / wall);
    printStats("frame at rest (update + drawing)", times);
    std::printf("pixels drawn again per frame: %.0f (%.1f %% of the stage)\n", redrawn / frames,
                100 * redrawn / frames / (double(width) * double(height)));
    std::printf("rasters drawn per frame: %.1f\n",
                double(bench.driver->renderer().rasterCount() - rastersBefore) / frames);
    if (const char* png = std::getenv("QUILLORY_BENCH_PNG")) bench.driver->writePng(png);
    return 0;
}
