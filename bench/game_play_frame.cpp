// Frames of the real play scene at its busiest, in software at 1200 x 900:
// a random game from a fixed seed, played by pointer to a crowded board (more
// than 20 patients between the queue and the wards, a full hand) and then on
// while its phases run, patients walk in and cure and sicken effects fly.
//
// Prints, as plain lines:
// Times are the CPU time of the main thread (one core).
//  - the animated frame (tweens and ENTER_FRAME, then drawing) over 300
//    frames of a fake 30 fps clock: median, 95th percentile, maximum;
//  - an unchanged frame of the still main menu;
//  - the first frame after a window resize (everything re-rasterised);
//  - a 100-turn scripted run (games restarted as they end): the peak
//    resident memory, the live tweens every ten turns, and the bytes written
//    by idle frames (none: records are written when they change).
//
//   taskset -c 2 build/release/quillory_bench_game_play_frame
// Needs QUILLORY_ASSETS (or the assets folder beside the working directory).
// QUILLORY_BENCH_FRAMES=dir writes every fifth animated frame and each first
// frame after a resize there as PNG files; the run is the same every time,
// so two builds can be compared picture by picture. QUILLORY_BENCH_TURNS=1000
// runs only that many turns instead, every frame drawn and the window resized
// every 25 turns, and prints the bytes of the renderer's shared rasters every
// hundred turns (with QUILLORY_BENCH_CHECK=1 it also holds every frame to a
// renderer that has seen nothing before); QUILLORY_BENCH_BUSY_ONLY=1 measures the animated frames
// alone (for callgrind: --toggle-collect='*busyFrame*').

#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "play_bench.hpp"

using namespace play_bench;

namespace {

const std::vector<std::string> BUSY{"hallway v 4 3", "build 2 4 3", "cure 2", "cure 0", "draw"};

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Bytes this process has handed to write(2) so far.
long long bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return -1;
}

// One animated frame: its update, then its drawing (the time returned).
__attribute__((noinline)) double busyFrame(Bench& bench, Clock::time_point start, double& stepped) {
    bench.driver->step();
    stepped = msSince(start);
    const auto drawStart = Clock::now();
    bench.driver->render();
    return msSince(drawStart);
}

void animatedFrames(Bench& bench) {
    bench.startGame("QWERTYUI");
    bench.playAll(WARM_UP);
    std::printf("busy board: %d patients between queue and wards, %zu rooms in the hand, turn %d\n", bench.patients(),
                bench.game->tableau->getObject()->getHand().size(), bench.game->hospital->getObject()->getTurnNumber());
    std::vector<double> update, draw, whole;
    std::size_t next = 0;
    int phasing = 0;
    int fewest = bench.patients();
    for (int frame = 0; frame < 300; ++frame) {
        if (bench.idle() && next < BUSY.size()) bench.play(BUSY[next++]);
        phasing += bench.game->phasing;
        fewest = std::min(fewest, bench.patients());
        const auto start = Clock::now();
        double stepped = 0;
        draw.push_back(busyFrame(bench, start, stepped));
        update.push_back(stepped);
        whole.push_back(stepped + draw.back());
        if (const char* dir = std::getenv("QUILLORY_BENCH_FRAMES"); dir && frame % 5 == 0)
            bench.driver->writePng(std::string(dir) + "/frame" + std::to_string(frame) + ".png");
        if (frame == 120 && std::getenv("QUILLORY_BENCH_PNG"))
            bench.driver->writePng(std::getenv("QUILLORY_BENCH_PNG"));
    }
    std::printf("measured frames: %d with phases running, at least %d patients on the board\n", phasing, fewest);
    printStats("animated frame, whole", whole);
    printStats("animated frame, tweens+update", update);
    printStats("animated frame, drawing", draw);
}

void stillMenu(Bench& bench) {
    bench.manager->setCurrentScene(velmora::gui::SceneNames::MAINMENU);
    bench.game.reset();
    bench.frames(90);
    bench.driver->render();
    std::vector<double> times;
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        bench.driver->step();
        bench.driver->render();
        times.push_back(msSince(start));
    }
    printStats("unchanged frame, main menu", times);
}

void resizes(Bench& bench) {
    const int sizes[][2] = {{1600, 900}, {1200, 900}, {1000, 1000}, {1920, 1080}};
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        for (const auto& size : sizes) {
            bench.driver->resizeWindow(size[0], size[1]);
            const auto start = Clock::now();
            bench.driver->step();
            bench.driver->render();
            times.push_back(msSince(start));
            if (const char* dir = std::getenv("QUILLORY_BENCH_FRAMES"))
                bench.driver->writePng(std::string(dir) + "/resize" + std::to_string(round) + "_" +
                                       std::to_string(size[0]) + ".png");
            bench.frames(2);
            bench.driver->render();
        }
    }
    printStats("first frame after a resize", times);
    bench.driver->resizeWindow(1200, 900);
    bench.frames(1);
}

// The moves the long runs play, one a turn, in turn.
const std::vector<std::string> TURN{"cure 0", "pass", "draw", "pass"};

// A game that has ended is closed and another begun; true when it was.
bool nextGameIfOver(Bench& bench) {
    if (!bench.over()) return false;
    bench.closeCard();
    bench.game->restart(true);
    bench.frames(15);
    bench.closeCard();
    return true;
}

void hundredTurns(Bench& bench) {
    bench.startGame("ASDFGHJK");
    int turns = 0;
    int games = 1;
    std::string counts;
    long long idleBytes = 0;
    for (std::size_t step = 0; turns < 100; ++step) {
        if (nextGameIfOver(bench)) ++games;
        bench.playAll({TURN[step % TURN.size()]});
        ++turns;
        // Frames with nothing to do write nothing.
        const long long before = bytesWritten();
        bench.frames(30);
        idleBytes += bytesWritten() - before;
        bench.driver->render();
        if (turns % 10 == 0) counts.append(" ").append(std::to_string(platform::tween::Tween::activeCount()));
    }
    std::printf("100 turns over %d games: peak memory %.1f MB, bytes written by idle frames %lld\n", games,
                peakKilobytes() / 1024.0, idleBytes);
    std::printf("live tweens every ten turns:%s\n", counts.c_str());
}

// Whether the frame on show is what a renderer that has seen nothing before
// draws of the stage; names the pixels that are not, and with
// QUILLORY_BENCH_FRAMES writes both pictures of the first few.
int compareWithAFreshDrawing(Bench& bench, int turn, int frame) {
    auto& renderer = bench.driver->renderer();
    cairo_surface_t* fresh = renderer.drawnAfresh(bench.driver->stage());
    cairo_surface_t* shown = renderer.frame();
    cairo_surface_flush(shown);
    const int w = cairo_image_surface_get_width(shown);
    const int h = cairo_image_surface_get_height(shown);
    long differ = 0;
    int most = 0;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(shown) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(shown));
        const auto* b = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(fresh) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(fresh));
        for (int x = 0; x < w; ++x) {
            if (a[x] == b[x]) continue;
            ++differ;
            for (int shift : {16, 8, 0})
                most = std::max(most, std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)));
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    static int written = 0;
    if (differ > 0) {
        std::printf("turn %d frame %d: %ld pixels differ by up to %d in [%d, %d] - [%d, %d]\n", turn, frame, differ,
                    most, x0, y0, x1, y1);
        if (const char* dir = std::getenv("QUILLORY_BENCH_FRAMES"); dir && written < 4) {
            const std::string stem = std::string(dir) + "/unlike" + std::to_string(written++);
            cairo_surface_write_to_png(shown, (stem + "_shown.png").c_str());
            cairo_surface_write_to_png(fresh, (stem + "_fresh.png").c_str());
        }
    }
    cairo_surface_destroy(fresh);
    return differ > 0 ? 1 : 0;
}

// Turns with every frame drawn, the window resized now and then: the bytes
// of the renderer's shared rasters every hundred turns, which nothing on
// show holds once the art is gone.
void thousandTurns(Bench& bench, int count) {
    bench.driver->renderEveryFrame = true;
    const bool check = std::getenv("QUILLORY_BENCH_CHECK") != nullptr;
    int mismatches = 0;
    bench.startGame("ZXCVBNMA");
    const int sizes[][2] = {{1600, 900}, {1200, 900}, {1000, 1000}, {1200, 900}};
    std::string bytes;
    int games = 1;
    for (int turns = 1; turns <= count; ++turns) {
        if (nextGameIfOver(bench)) ++games;
        bench.playAll({TURN[std::size_t(turns) % TURN.size()]});
        if (turns % 25 == 0) {
            const auto& size = sizes[std::size_t(turns / 25) % 4];
            bench.driver->resizeWindow(size[0], size[1]);
        }
        for (int frame = 0; frame < 30; ++frame) {
            bench.driver->step();
            if (check) mismatches += compareWithAFreshDrawing(bench, turns, frame);
        }
        if (turns % 100 == 0) {
            char kb[32];
            std::snprintf(kb, sizeof kb, " %.0f", double(bench.driver->renderer().sharedBytes()) / 1024.0);
            bytes += kb;
        }
    }
    std::printf("%d turns over %d games: shared rasters every hundred turns (kB):%s; peak memory %.1f MB\n", count,
                games, bytes.c_str(), peakKilobytes() / 1024.0);
    if (check) std::printf("frames unlike a fresh renderer's: %d\n", mismatches);
    bench.driver->renderEveryFrame = false;
}

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    {
        Bench bench;
        // Only the long run, when asked for: QUILLORY_BENCH_TURNS=1000.
        if (const char* turns = std::getenv("QUILLORY_BENCH_TURNS")) {
            thousandTurns(bench, std::atoi(turns));
            return 0;
        }
        // Only the animated frames, for a profiler:
        // valgrind --tool=callgrind --toggle-collect='*busyFrame*' ...
        if (std::getenv("QUILLORY_BENCH_BUSY_ONLY")) {
            animatedFrames(bench);
            return 0;
        }
        bench.driver->renderEveryFrame = false;
        animatedFrames(bench);
        stillMenu(bench);
        resizes(bench);
        hundredTurns(bench);
    }
    std::printf("whole run %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
