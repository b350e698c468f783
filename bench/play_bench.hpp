// What the play-scene benchmarks share: the real game on a headless stage
// at 1200 x 900, played by pointer from a script as a player would, and the
// figures they print.

#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/HeadlessDriver.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/geom/Point.hpp"
#include "platform/storage/SharedObject.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/AnalyticsTransport.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/SoundOutput.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/Game.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

namespace play_bench {

using platform::geom::Point;
using velmora::gui::scenes::Game;

// The CPU time of this thread, so that the figures say what one core spends
// on a frame even on a machine busy with other work.
struct Clock {
    using time_point = double;
    // Reads the calling thread's CPU clock and returns milliseconds as a plain double; 2 s and 500
    // 000 ns give 2000.5.
    static double now() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    }
};

// Only meaningful when start came from Clock::now() on the same thread, because each thread has
// its own CPU clock.
inline double msSince(double start) {
    return Clock::now() - start;
}

// Plays nothing: the bench measures drawing, not the mixer.
class SilentOutput : public velmora::gl::SoundOutput {
    // One object serves as both clip and channel: stop and setVolume do nothing, and each play
    // hands back a fresh silent channel.
    struct Quiet : Channel, Clip {
        void stop() override {}
        void setVolume(std::optional<double>) override {}
        std::shared_ptr<Channel> play(int, std::optional<double>) override { return std::make_shared<Quiet>(); }
    };

public:
    // The path and flag are ignored, so no sound file is read.
    std::shared_ptr<Clip> load(const std::string&, bool) override { return std::make_shared<Quiet>(); }
};

// The script's game: hallways out of the lobby, rooms from the hand, cures,
// a draw; by "build 0 0 0" the queue holds 21 patients.
inline const std::vector<std::string> WARM_UP{"hallway v 4 1", "hallway h 3 2", "build 0 3 2",
                                              "build 0 3 1",   "hallway h 4 1", "build 1 4 1",
                                              "cure 0",        "draw",          "build 0 0 0"};

// Teardown is explicit, in the destructor's order, rather than left to member order.
struct Bench {
    std::filesystem::path home;
    std::unique_ptr<platform::app::HeadlessDriver> driver;
    std::shared_ptr<velmora::gui::SceneManager> manager;
    std::shared_ptr<Game> game;

    Bench() {
        // The patients' idle motions draw from this instead of the
        // machine's entropy, so that every run draws the same frames.
        velmora::gui::GuiPatient::random = std::make_unique<velmora::gl::Random>(velmora::gl::Random::fromLong(1));
        // An mt19937 seeded with 1 is captured by value in a mutable lambda, so its state advances
        // from call to call; each call returns a double in [0, 1).
        velmora::gui::GuiPatient::unseededRandom = [engine = std::mt19937(1)]() mutable {
            return std::uniform_real_distribution<double>(0, 1)(engine);
        };
        // A folder per process id, so concurrent benchmarks keep apart; XDG_DATA_HOME is
        // overwritten to point there before the game starts.
        home = std::filesystem::temp_directory_path() / ("quillory-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
        driver = std::make_unique<platform::app::HeadlessDriver>(1200, 900);
        velmora::VelmoraMain::main(std::make_shared<SilentOutput>());
        const auto font = velmora::gui::Resources::getFont();
        // The game's font is added to the driver's text engine only when Resources names a file.
        if (!font->file.empty()) driver->textEngine()->addFontFile(font->file.string());
        // The manager is taken from the instance that main() has just set up.
        manager = velmora::VelmoraMain::instance->manager;
    }
    ~Bench() {
        // Scene objects go first, then tweens, singletons, analytics, caches and stored objects,
        // then the driver; removal takes an error_code so a failure cannot throw from the
        // destructor.
        game.reset();
        manager.reset();
        platform::tween::Tween::reset();
        velmora::VelmoraMain::instance.reset();
        velmora::VelmoraMain::soundManager.reset();
        velmora::external::Analytics::shutdown();
        velmora::external::Storage::objectCache.clear();
        platform::storage::SharedObject::closeAll();
        driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    // The seed is written into the stored seed record before the game is created; after 15 frames,
    // an information card that opened is dismissed.
    void startGame(const std::string& seed) {
        using velmora::gui::scenes::RandomSeedRecord;
        velmora::external::Storage::getData(RandomSeedRecord::RECORD)[RandomSeedRecord::FIELD] = seed;
        game = Game::create(manager.get());
        manager->addScene(velmora::gui::SceneNames::GAME, game);
        manager->setCurrentScene(velmora::gui::SceneNames::GAME);
        frames(15);
        closeCard();
    }

    // Advances the game count steps; this draws nothing unless the driver is set to render every
    // frame.
    void frames(int count) { driver->steps(count); }
    void closeCard() {
        // Only an InfoCard is closed; any other modal, such as a Confirmation, is left open.
        if (auto card = std::dynamic_pointer_cast<velmora::gui::InfoCard>(game->modalObject)) card->eventClick(nullptr);
    }
    // True when no phase is running and no modal is open: the moment a script line may act.
    bool idle() const { return !game->phasing && !game->modalObject; }
    bool over() const { return game->hospital->getObject()->getEndCondition().gameOver(); }

    // Design-area points (the stage centre is 0, 0) of the board's cells and
    // edges, and of a view inside the scene.
    static Point cell(int x, int y) { return Point(-152.5 + (x - 2) * 175.0, (y - 2) * 175.0); }
    // Cells sit on a 175-pixel pitch with cell (2, 2) at (-152.5, 0); horizontal edges lie half a
    // cell above their cell and vertical ones half a cell left, so edge h 3 2 is at (22.5, -87.5).
    static Point edge(bool horizontal, int x, int y) {
        return horizontal ? Point(-152.5 + (x - 2) * 175.0, (y - 2.5) * 175.0)
                          : Point(-152.5 + (x - 2.5) * 175.0, (y - 2) * 175.0);
    }
    // Adds only the x and y of the view and its ancestors below the Game scene, ignoring scale and
    // rotation; if the Game is not an ancestor, it sums up to the root.
    Point scenePoint(const platform::display::DisplayObject& view) const {
        Point p(view.x(), view.y());
        for (auto* parent = view.parent(); parent && parent != game.get(); parent = parent->parent()) {
            p.x += parent->x();
            p.y += parent->y();
        }
        return p;
    }
    void drag(const Point& from, const Point& to) {
        // Design points become window pixels by adding 600 and 450, half of 1200 x 900; one move
        // lies between the press and the release.
        driver->mouseDown(from.x + 600, from.y + 450);
        driver->mouseMove(to.x + 600, to.y + 450);
        driver->mouseUp(to.x + 600, to.y + 450);
    }

    // One script line, played with the pointer as a player would.
    void play(const std::string& line) {
        // Reads the verb, then its arguments; an unknown verb does nothing, and missing numbers
        // stay 0.
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "hallway") {
            std::string dir;
            int x = 0, y = 0;
            in >> dir >> x >> y;
            // Drags from the fixed design point (355, 215); "h" means horizontal, and anything
            // else vertical.
            drag(Point(355, 215), edge(dir == "h", x, y));
        } else if (verb == "build") {
            std::size_t index = 0;
            int x = 0, y = 0;
            in >> index >> x >> y;
            const auto& hand = game->tableau->getObject()->getHand();
            // An index past the end of the hand plays nothing.
            if (index >= hand.size()) return;
            // Finds the tableau view showing the hand's room at that index and drags it from where
            // it stands onto the cell.
            for (const auto& child : game->tableau->children()) {
                auto view = std::dynamic_pointer_cast<velmora::gui::GuiRoom>(child);
                if (view && view->getObject() == hand[index]) {
                    drag(scenePoint(*view), cell(x, y));
                    // Building over a room asks first.
                    if (auto ask = std::dynamic_pointer_cast<velmora::gui::Confirmation>(game->modalObject)) {
                        platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
                        // The confirm button receives a CLICK dispatched directly, not by the
                        // pointer.
                        ask->confirmButton->dispatchEvent(click);
                    }
                    return;
                }
            }
        } else if (verb == "cure") {
            std::size_t index = 0;
            in >> index;
            const auto& queue = game->hospital->getObject()->getPatientQueue().getPatients();
            if (index >= queue.size()) return;
            // The index counts from the front of the queue; the patient's view is then found among
            // the queue view's children.
            const auto patient = *std::next(queue.begin(), static_cast<long>(index));
            for (const auto& child : game->hospital->getGuiPatientQueue()->children()) {
                auto view = std::dynamic_pointer_cast<velmora::gui::GuiPatient>(child);
                if (view && view->getObject() == patient) {
                    drag(Point(355, 120), scenePoint(*view));
                    return;
                }
            }
        } else if (verb == "draw") {
            // Clicks the design point (355, 310), converted to window pixels.
            driver->click(355 + 600, 310 + 450);
        } else if (verb == "pass") {
            // Passing calls the game directly instead of using the pointer.
            game->passTurn();
        }
    }

    // Plays `lines`, each once the turn is back at its action phase.
    void playAll(const std::vector<std::string>& lines) {
        // Before each line, waits up to 300 frames for idle, then plays anyway; one frame follows
        // each line, and a last wait follows the whole list.
        for (const auto& line : lines) {
            for (int i = 0; i < 300 && !idle(); ++i) frames(1);
            play(line);
            frames(1);
        }
        for (int i = 0; i < 300 && !idle(); ++i) frames(1);
    }

    // Queue length plus the patients of every ward on the board; rooms that fail the Ward cast add
    // nothing.
    int patients() const {
        const auto& h = *game->hospital->getObject();
        int n = static_cast<int>(h.getPatientQueue().getPatients().size());
        for (int y = 0; y < h.getSize(); ++y)
            for (int x = 0; x < h.getSize(); ++x)
                if (auto ward = std::dynamic_pointer_cast<velmora::gl::rooms::Ward>(h.getRoom(x, y)))
                    n += static_cast<int>(ward->getPatients().size());
        return n;
    }
};

struct Stats {
    double median, p95, max;
};

// Sorts a copy and picks the nearest rank, round(q * (n - 1)); for 300 frames, the median is
// element 150 and p95 is element 284 (284.55 truncated). It needs at least one time.
inline Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.95), v.back()};
}

inline void printStats(const char* what, const std::vector<double>& times) {
    const Stats s = stats(times);
    // The label is padded to 34 characters so that the figures line up.
    std::printf("%-34s median %6.2f ms  p95 %6.2f ms  max %6.2f ms  (%zu frames)\n", what, s.median, s.p95, s.max,
                times.size());
}

}  // namespace play_bench
