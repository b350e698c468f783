#include "autoplay/TutorialAutoplayer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/app/HeadlessDriver.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/storage/SharedObject.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "platform/trace/Trace.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/AnalyticsTransport.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/SoundOutput.hpp"
#include "velmora/gl/levels/TutorialPlace.hpp"
#include "velmora/gl/levels/Unlock.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/RoomPatientIterator.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/Level.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/TutorialSelect.hpp"

namespace autoplay {

namespace {

// The player sees the game's views and presses them.
namespace external = velmora::external;
namespace gl = velmora::gl;
namespace scenes = velmora::gui::scenes;
using namespace velmora::gui;
using platform::geom::Point;
using scenes::Action;
using scenes::Level;
using scenes::LevelSelect;
using scenes::TutorialSelect;
using velmora::VelmoraMain;

// The design area is 1200 by 900 with its origin at the centre.
constexpr double WIDTH = 1200;
constexpr double HEIGHT = 900;
constexpr double FPS = 30;
// The phases of one turn and the tutorial's refresh after them.
constexpr double PHASES = 3;
constexpr double SETTLE = 0.5;
constexpr double PANEL = 0.1;
// More turns than any tutorial takes: past them the game cannot be ending.
constexpr int MAX_TURNS = 60;
// How often a wait looks at the stage, and how long after it.
constexpr int SAMPLE_EVERY = 5;
constexpr int HOLD_FRAMES = 15;

// The player hears nothing: the tool runs without a sound device.
class SilentOutput : public gl::SoundOutput {
    class Channel : public SoundOutput::Channel {
    public:
        void stop() override {}
        void setVolume(std::optional<double>) override {}
    };
    class Clip : public SoundOutput::Clip {
    public:
        std::shared_ptr<SoundOutput::Channel> play(int, std::optional<double>) override {
            return std::make_shared<Channel>();
        }
    };

public:
    std::shared_ptr<SoundOutput::Clip> load(const std::string&, bool) override { return std::make_shared<Clip>(); }
};

// A data folder of its own for the run, so a player's progress is never read
// or written.
class TemporaryDataHome {
public:
    TemporaryDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-autoplay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        platform::storage::SharedObject::closeAll();
    }
    ~TemporaryDataHome() {
        platform::storage::SharedObject::closeAll();
        if (previous_) {
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryDataHome(const TemporaryDataHome&) = delete;
    TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

private:
    std::filesystem::path folder_;
    std::optional<std::string> previous_;
};

void forgetRun() {
    platform::tween::Tween::reset();
    VelmoraMain::instance.reset();
    VelmoraMain::soundManager.reset();
    external::Analytics::shutdown();
    external::Analytics::setTransport(std::make_shared<external::NullAnalyticsTransport>());
    external::Storage::objectCache.clear();
    platform::storage::SharedObject::closeAll();
}

// The stage as the player sees it: one 0xRRGGBB colour a pixel, drawn over
// the window's white.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

Picture snapshot(platform::app::HeadlessDriver& driver) {
    cairo_surface_t* surface = driver.frame();
    cairo_surface_flush(surface);
    Picture picture;
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            // Premultiplied ARGB over white.
            const std::uint32_t p = row[x];
            const std::uint32_t under = 255 - (p >> 24);
            const std::uint32_t r = std::min<std::uint32_t>(255, ((p >> 16) & 0xFF) + under);
            const std::uint32_t g = std::min<std::uint32_t>(255, ((p >> 8) & 0xFF) + under);
            const std::uint32_t b = std::min<std::uint32_t>(255, (p & 0xFF) + under);
            picture.rgb[static_cast<std::size_t>(y) * picture.width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}

int distance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {16, 8, 0})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// A pixel the player can look at to know that a wait is over.
struct Probe {
    int x;
    int y;
    std::uint32_t colour;
};

// Colours within this of each other are the same to the eye and survive
// small differences in how a real window draws.
constexpr int ALIKE = 8;
// A probe's colour is far from what stood there before the player acted.
constexpr int CHANGED = 96;
constexpr int PROBES = 5;
// At most this many probes on the place the player looks at next, and on
// what tells that the game is ready.
constexpr int FOCUS_PROBES = 2;
// A lasting change has held still for this many samples at the wait's end.
constexpr int QUIET_SAMPLES = 3;
// One probe to a cell of this side, so that the probes cover every part of
// the screen that changed rather than one of them.
constexpr int PROBE_CELL = 40;

// Where a wait's probes may be taken (stage rectangles, the design centre
// as origin). Unset, anywhere.
struct Places {
    // Where the player looks next (the message panel): its changes first.
    platform::geom::Rectangle look;
    // What tells that the game waits for the player again (the phases): its
    // pixels that changed on the way, even if only to come back.
    platform::geom::Rectangle ready;
    // What shows the same in every run (rooms, the queue, cards), unlike the
    // hand and the ground's decorations: its lasting changes.
    std::vector<platform::geom::Rectangle> steady;
};

// Pixels that changed in the wait and then hold still: a player who waits
// until they all show has waited for the whole change, not only its start.
// Those that settled last come first, one a part of the screen; on `steady`
// places only those that have held still for a while, since a pixel that
// changed just now may be an idle animation in mid-loop. `samples` are
// taken through the wait, in order; `later` after it, to tell still pixels
// from ones that keep moving (pulses, a looping hand).
std::vector<Probe> chooseProbes(const Picture& before, const std::vector<Picture>& samples,
                                const std::vector<Picture>& later, const std::optional<Places>& places) {
    const Picture& last = samples.back();
    const auto on = [](const platform::geom::Rectangle& r, int x, int y) {
        const double sx = x - WIDTH / 2;
        const double sy = y - HEIGHT / 2;
        return sx >= r.x && sx < r.x + r.width && sy >= r.y && sy < r.y + r.height;
    };
    enum Where { LOOK, READY, STEADY, ANYWHERE };
    struct Candidate {
        int settled;
        bool flat;
        Where where;
        int x;
        int y;
    };
    const int quiet = static_cast<int>(samples.size()) - 1 - QUIET_SAMPLES;
    std::vector<Candidate> candidates;
    for (int y = 1; y + 1 < last.height; ++y) {
        for (int x = 1; x + 1 < last.width; ++x) {
            Where where = ANYWHERE;
            if (places) {
                if (on(places->look, x, y)) {
                    where = LOOK;
                } else if (on(places->ready, x, y)) {
                    where = READY;
                } else if (std::any_of(places->steady.begin(), places->steady.end(),
                                       [&](const auto& r) { return on(r, x, y); })) {
                    where = STEADY;
                } else {
                    continue;
                }
            }
            const std::uint32_t colour = last.at(x, y);
            if (std::any_of(later.begin(), later.end(),
                            [&](const Picture& p) { return distance(p.at(x, y), colour) > ALIKE; }))
                continue;
            const bool lasting = before.rgb.empty() || distance(before.at(x, y), colour) >= CHANGED;
            bool changed = lasting;
            int settled = -1;
            for (int i = static_cast<int>(samples.size()) - 2; i >= 0; --i) {
                const int off = distance(samples[static_cast<std::size_t>(i)].at(x, y), colour);
                if (off > ALIKE && settled < 0) settled = i;
                if (off >= CHANGED) changed = true;
            }
            if (!changed || (where == STEADY && (!lasting || settled > quiet))) continue;
            // Away from edges, where a real window's smoothing may differ.
            const bool flat =
                distance(last.at(x - 1, y), colour) <= ALIKE && distance(last.at(x + 1, y), colour) <= ALIKE &&
                distance(last.at(x, y - 1), colour) <= ALIKE && distance(last.at(x, y + 1), colour) <= ALIKE;
            candidates.push_back({settled, flat, where, x, y});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.settled != b.settled) return a.settled > b.settled;
        return a.flat && !b.flat;
    });
    const auto cell = [](int x, int y) { return std::pair(x / PROBE_CELL, y / PROBE_CELL); };
    std::vector<Probe> chosen;
    std::vector<std::pair<int, int>> used;
    const auto take = [&](Where where, int most) {
        int taken = 0;
        for (const auto& c : candidates) {
            if (taken == most || static_cast<int>(chosen.size()) == PROBES) break;
            if (c.where != where || std::find(used.begin(), used.end(), cell(c.x, c.y)) != used.end()) continue;
            used.push_back(cell(c.x, c.y));
            chosen.push_back({c.x, c.y, last.at(c.x, c.y)});
            ++taken;
        }
    };
    take(LOOK, FOCUS_PROBES);
    take(READY, FOCUS_PROBES);
    take(STEADY, PROBES);
    take(ANYWHERE, PROBES);
    return chosen;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::round(v * 10) / 10);
    return text;
}

// One run of the game with a player at the pointer; every gesture is written
// to the plan as well.
class Player {
public:
    Player(std::vector<std::string>& plan) : plan_(plan) {
        forgetRun();
        // The patients' idle motions and hops draw from fixed streams for
        // the run, so the same tutorial draws the same screens and names the
        // same probes every time.
        std::swap(savedIdle_, GuiPatient::random);
        std::swap(savedHop_, GuiPatient::unseededRandom);
        GuiPatient::random = std::make_unique<gl::Random>(gl::Random::fromLong(IDLE_SEED));
        GuiPatient::unseededRandom = [stream = std::make_shared<gl::Random>(gl::Random::fromLong(HOP_SEED))] {
            return stream->getFloat();
        };
        // And the run happens at one fixed moment: the run's data folder
        // holds no seed, so the level would take its seed from the current
        // second, and the ground that seed draws shows through every panel
        // while it fades in, which decides which pixels settle last.
        savedClock_ = gl::Random::setClock([] { return RUN_MOMENT; });
        driver = std::make_unique<platform::app::HeadlessDriver>(static_cast<int>(WIDTH), static_cast<int>(HEIGHT));
        VelmoraMain::main(std::make_shared<SilentOutput>());
        VelmoraMain::soundManager = std::make_shared<gl::SoundManager>(std::make_shared<SilentOutput>());
        const auto font = Resources::getFont();
        const auto& known = driver->textEngine()->families();
        if (!font->file.empty() && std::find(known.begin(), known.end(), font->fontName) == known.end())
            driver->textEngine()->addFontFile(font->file.string());
        manager = VelmoraMain::instance->manager;
        GuiHospital::setPhasePeriod(GuiHospital::DEFAULT_PHASE_PERIOD);
    }
    ~Player() {
        manager.reset();
        forgetRun();
        driver.reset();
        std::swap(savedIdle_, GuiPatient::random);
        std::swap(savedHop_, GuiPatient::unseededRandom);
        gl::Random::setClock(std::move(savedClock_));
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void click(Point at) {
        record("click", at);
        driver->click(at.x + WIDTH / 2, at.y + HEIGHT / 2);
    }
    void drag(Point from, Point to) {
        record("press", from);
        driver->mouseDown(from.x + WIDTH / 2, from.y + HEIGHT / 2);
        frames(2);
        const Point half((from.x + to.x) / 2, (from.y + to.y) / 2);
        record("move", half);
        driver->mouseMove(half.x + WIDTH / 2, half.y + HEIGHT / 2);
        record("move", to);
        driver->mouseMove(to.x + WIDTH / 2, to.y + HEIGHT / 2);
        frames(2);
        record("release", to);
        driver->mouseUp(to.x + WIDTH / 2, to.y + HEIGHT / 2);
    }
    // Waits as the player does, and writes with the wait the pixels that
    // tell its end: "wait NAME SECONDS X Y RRGGBB...", the pixel at design
    // column X + 600, row Y + 450.
    void wait(const std::string& what, double seconds) {
        const int count = std::max(1, static_cast<int>(seconds * FPS + 0.5));
        if (!probes) {
            frames(count);
            plan_.push_back("wait " + what + " " + number(seconds));
            writePicture();
            return;
        }
        std::vector<Picture> samples;
        for (int i = 1; i <= count; ++i) {
            driver->step();
            if (i % SAMPLE_EVERY == 0 || i == count) samples.push_back(snapshot(*driver));
        }
        // A little longer, to see which pixels hold still.
        std::vector<Picture> later;
        for (int i = 1; i <= HOLD_FRAMES; ++i) {
            driver->step();
            if (i % 2 == 0) later.push_back(snapshot(*driver));
        }
        std::string line = "wait " + what + " " + number(seconds);
        char text[48];
        for (const auto& probe :
             chooseProbes(before_, samples, later, places ? std::optional<Places>(places()) : std::nullopt)) {
            std::snprintf(text, sizeof text, " %d %d %06X", probe.x - static_cast<int>(WIDTH / 2),
                          probe.y - static_cast<int>(HEIGHT / 2), static_cast<unsigned>(probe.colour));
            line += text;
        }
        plan_.push_back(line);
        writePicture();
        before_ = std::move(later.back());
    }
    // The stage after `seconds`, with nothing written to the plan.
    Picture look(double seconds) {
        frames(static_cast<int>(seconds * FPS + 0.5));
        return snapshot(*driver);
    }
    // The next wait's pixels are those that differ from `picture`.
    void compareWith(Picture picture) { before_ = std::move(picture); }
    // A place on screen and what it shows: "mark KIND X Y WIDTH HEIGHT WHAT".
    void mark(const std::string& kind, const platform::geom::Rectangle& r, const std::string& what) {
        plan_.push_back("mark " + kind + " " + number(r.x) + " " + number(r.y) + " " + number(r.width) + " " +
                        number(r.height) + " " + what);
    }

    std::unique_ptr<platform::app::HeadlessDriver> driver;
    std::shared_ptr<SceneManager> manager;
    // Whether the waits name their probes (which takes a look at the stage
    // every few frames).
    bool probes = false;
    // When set, the stage at the end of every wait is written here, named
    // by the wait's line in the plan.
    std::filesystem::path pictures;
    // Where the waits' probes are taken, asked at the end of each wait;
    // anywhere when unset.
    std::function<Places()> places;

private:
    void frames(int count) {
        for (int i = 0; i < count; ++i) driver->step();
    }
    void writePicture() {
        if (pictures.empty()) return;
        char name[32];
        std::snprintf(name, sizeof name, "line%03zu.png", plan_.size());
        driver->writePng((pictures / name).string());
    }
    void record(const char* kind, Point at) {
        plan_.push_back(std::string(kind) + " " + number(at.x) + " " + number(at.y));
    }
    // Any seeds serve: they only have to be the same on every run.
    static constexpr std::int64_t IDLE_SEED = 1;
    static constexpr std::int64_t HOP_SEED = 2;
    // Milliseconds since the epoch; any moment serves as well.
    static constexpr double RUN_MOMENT = 1e12;

    std::vector<std::string>& plan_;
    Picture before_;
    std::unique_ptr<gl::Random> savedIdle_;
    std::function<double()> savedHop_;
    gl::Random::Clock savedClock_;
};

Point centre(const platform::display::DisplayObject& view, const platform::display::DisplayObject& scene) {
    const auto r = view.getRect(&scene);
    return Point(r.x + r.width / 2, r.y + r.height / 2);
}

bool onScreen(Point p) {
    return std::abs(p.x) < WIDTH / 2 && std::abs(p.y) < HEIGHT / 2;
}

// What the map shows the player: the completion count and every level
// button on screen with its state.
void markMap(Player& player, LevelSelect& map) {
    player.mark("counter", map.completion->getRect(&map), map.completion->text());
    for (const auto& [file, button] : map.levelButtons) {
        if (!onScreen(centre(*button, map))) continue;
        const auto status = gl::levels::Unlock::find(map.levelStatuses, file);
        if (!status) continue;
        const auto icon = gl::levels::Unlock::levelIcon(*status, map.currentSet);
        std::string what = file;
        what += icon.completed ? " done" : icon.locked ? " locked" : " open";
        what += icon.pulse ? " pulsing" : " still";
        player.mark("node", button->getRect(&map), what);
    }
}

// One tutorial's play on its level scene.
class Run {
public:
    Run(Player& player, std::shared_ptr<Level> level, std::string file)
        : player_(player), level_(std::move(level)), file_(std::move(file)) {
        // The message panel says what to do next, and the phases that the
        // turn is the player's again. The rooms, the queue and any card show
        // the same in every run; the hand and the ground's decorations are
        // drawn at random.
        player_.places = [this] {
            const Level* level = level_.get();
            Places places;
            const auto& popup = *level_->tutorialPopup;
            if (popup.visible() && popup.alpha() > 0 && !popup.textField->text().empty())
                places.look = popup.getRect(level);
            places.ready = level_->phases->getRect(level);
            for (const auto& room : level_->hospital->getRooms()) places.steady.push_back(room->getRect(level));
            places.steady.push_back(level_->hospital->getGuiPatientQueue()->getRect(level));
            if (level_->modalObject) places.steady.push_back(level_->modalObject->getRect(level));
            return places;
        };
    }
    ~Run() { player_.places = nullptr; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The turn on which the game ended, once it has.
    int endedOn = -1;

    std::optional<std::string> play() {
        for (int guard = 0; guard <= MAX_TURNS; ++guard) {
            if (auto error = closeCard()) return error;
            auto& model = *level_->hospital->getObject();
            if (model.getEndCondition().gameOver()) return finish();
            if (!model.canAct()) {
                player_.wait("phases", PHASES);
                continue;
            }
            const int t = turn();
            if (auto error = readMessages(t)) return error;
            if (auto error = act(t)) return error;
            if (turn() == t) return fail(t, "the action was refused");
            player_.wait("phases", PHASES);
        }
        return fail(turn(), "the game did not end within " + std::to_string(MAX_TURNS) + " turns");
    }

private:
    int turn() const { return level_->hospital->getObject()->getTurnNumber(); }
    std::string fail(int t, const std::string& what) const {
        return platform::trace::placePath(file_) + ": turn " + std::to_string(t) + ": " + what;
    }

    // An information card (the lobby at the start, or one a message asked
    // for) is dismissed by a click on it.
    std::optional<std::string> closeCard() {
        auto card = std::dynamic_pointer_cast<InfoCard>(level_->modalObject);
        if (!card || !card->buttons.empty()) return std::nullopt;
        player_.click(Point(0, 0));
        player_.wait("card", SETTLE);
        if (level_->modalObject == card) return fail(turn(), "the information card does not close");
        return std::nullopt;
    }

    Point cell(int x, int y) const {
        const double n = level_->hospital->getSize();
        const double c = GuiHospital::CELL;
        return Point(level_->hospital->x() + (x + 0.5 - n / 2) * c, level_->hospital->y() + (y + 0.5 - n / 2) * c);
    }
    // A point of the room clear of the patients in its beds, whose own
    // cards a click would open instead.
    Point roomSpot(int x, int y) const {
        for (const auto& view : level_->hospital->getRooms()) {
            const auto& room = view->getObject();
            if (!room || room->getX() != x || room->getY() != y) continue;
            const auto r = view->getRect(level_.get());
            std::vector<platform::geom::Rectangle> taken;
            for (auto it = view->guiPatientIterator(); it.hasNext();)
                taken.push_back(it.next()->getBounds(level_.get()));
            const auto clear = [&taken](Point p) {
                return std::none_of(taken.begin(), taken.end(), [p](const platform::geom::Rectangle& b) {
                    return p.x >= b.x && p.x <= b.x + b.width && p.y >= b.y && p.y <= b.y + b.height;
                });
            };
            for (const auto& [fx, fy] : {std::pair{0.5, 0.5},
                                         {0.15, 0.15},
                                         {0.85, 0.15},
                                         {0.15, 0.85},
                                         {0.85, 0.85},
                                         {0.5, 0.15},
                                         {0.5, 0.85},
                                         {0.15, 0.5},
                                         {0.85, 0.5}}) {
                const Point spot(r.x + fx * r.width, r.y + fy * r.height);
                if (clear(spot)) return spot;
            }
        }
        return cell(x, y);
    }
    std::optional<Point> patient(int position) const {
        auto view = level_->queuePatientAt(position);
        if (!view) return std::nullopt;
        auto queue = level_->hospital->getGuiPatientQueue();
        return Point(level_->hospital->x() + queue->x() + view->x(), level_->hospital->y() + queue->y() + view->y());
    }
    Point panel() const { return Point(level_->tutorialPopup->x(), level_->tutorialPopup->y()); }

    // Every message of the turn, read in order: a click on the panel moves
    // on, or a click on the room or patient the message names (whose card
    // is then closed).
    std::optional<std::string> readMessages(int t) {
        const auto found = level_->tutorialMessages.find(t);
        if (found == level_->tutorialMessages.end()) return std::nullopt;
        const auto& messages = found->second;
        const int count = static_cast<int>(messages.size());
        while (level_->currentMsg < count) {
            const int i = level_->currentMsg;
            const auto& message = messages[static_cast<std::size_t>(i)];
            if (!level_->tutorialPopup->visible() || level_->tutorialPopup->textField->text().empty())
                return fail(t, "message " + std::to_string(i + 1) + " is not shown");
            if (message.click) {
                std::istringstream words(*message.click);
                std::string kind;
                words >> kind;
                if (kind == "room") {
                    int x = 0, y = 0;
                    words >> x >> y;
                    player_.click(roomSpot(x, y));
                } else {
                    int position = 0;
                    words >> position;
                    const auto at = patient(position);
                    if (!at) return fail(t, "message " + std::to_string(i + 1) + " names no patient to click");
                    player_.click(*at);
                }
                player_.wait("card", SETTLE);
                if (auto error = closeCard()) return error;
            } else if (i + 1 < count) {
                player_.click(panel());
                player_.wait("panel", PANEL);
            } else {
                // The last message stays while the player acts.
                return std::nullopt;
            }
            if (level_->currentMsg == i)
                return fail(t, "message " + std::to_string(i + 1) + " does not let the player on");
        }
        return std::nullopt;
    }

    // The turn's forced action by the pointer, or a new hand on a turn that
    // forces nothing.
    std::optional<std::string> act(int t) {
        const auto found = level_->forcedActions.find(t);
        if (found == level_->forcedActions.end()) {
            player_.click(centre(*level_->drawButton, *level_));
            return std::nullopt;
        }
        const auto& forced = found->second;
        const auto target = level_->forcedTargetRect(forced);
        const auto middle = [&target] { return Point(target->x + target->width / 2, target->y + target->height / 2); };
        switch (forced.action) {
            case Action::DRAW:
                player_.click(centre(*level_->drawButton, *level_));
                return std::nullopt;
            case Action::CURE:
                if (!target)
                    return fail(t, "the forced cure names queue position " +
                                       std::to_string(forced.queuePosition()->position) + ", beyond the queue");
                player_.drag(centre(*level_->cureActionSprite, *level_), middle());
                return std::nullopt;
            case Action::HALLWAY:
                player_.drag(centre(*level_->buildHallwaySprite, *level_), middle());
                return std::nullopt;
            case Action::BUILD: {
                const int k = forced.roomOnCell()->handIndex;
                const auto room = level_->tableau->getRoomView(k);
                if (!room)
                    return fail(t, "the forced build takes hand room " + std::to_string(k) + ", but the hand holds " +
                                       std::to_string(level_->tableau->getRoomViewCount()));
                player_.drag(centre(*room, *level_), middle());
                // A room built over another asks first.
                if (auto ask = std::dynamic_pointer_cast<Confirmation>(level_->modalObject)) {
                    player_.wait("question", SETTLE);
                    player_.click(centre(*ask->confirmButton, *level_));
                }
                return std::nullopt;
            }
            case Action::PASS:
                break;
        }
        return fail(t, "the forced action is not one a player has");
    }

    // The final messages, then the end card's button back to the map.
    std::optional<std::string> finish() {
        const int t = turn();
        endedOn = t;
        if (!level_->hospital->getObject()->getEndCondition().gameWon()) return fail(t, "the game ended lost");
        for (int guard = 0; guard < 100 && !level_->modalObject; ++guard) {
            if (level_->tutorialPopup->dismissText->text().empty())
                return fail(t, "a final message does not let the player on");
            player_.click(panel());
            player_.wait("panel", PANEL);
        }
        player_.wait("card", SETTLE);
        auto card = std::dynamic_pointer_cast<InfoCard>(level_->modalObject);
        if (!card || card->buttons.empty()) return fail(t, "no end card with a button");
        player_.click(centre(*card->buttons[0], *level_));
        // The map is all the player sees now.
        player_.places = nullptr;
        player_.wait("map", 1);
        return std::nullopt;
    }

    Player& player_;
    std::shared_ptr<Level> level_;
    std::string file_;
};

// The rows of the tutorial list with their tutorials' states.
void markTutorials(Player& player, LevelSelect& map) {
    auto list = std::dynamic_pointer_cast<TutorialSelect>(player.manager->getScene(SceneNames::TUTORIALS));
    if (!list) return;
    for (const auto& [file, row] : list->tutorialButtons) {
        const auto status = gl::levels::Unlock::find(map.levelStatuses, file);
        if (!status) continue;
        // As the list decides: the map has opened it and the player has
        // reached its island.
        const bool open = status->allowedAccess && map.getMaxIsland() >= gl::levels::TutorialPlace::lockIsland(file);
        player.mark("tutorial", row->getRect(list.get()),
                    file + (status->completed ? " done"
                            : open            ? " open"
                                              : " locked"));
    }
}

}  // namespace

TutorialAutoplayer::TutorialAutoplayer(std::filesystem::path assets, std::string levelSetText)
    : assets_(std::move(assets)), levelSetText_(std::move(levelSetText)) {}

std::string TutorialAutoplayer::planName(const std::string& file) {
    std::string name = file;
    if (name.rfind("levels/", 0) == 0) name = name.substr(7);
    if (name.size() > 4 && name.ends_with(".xml")) name.resize(name.size() - 4);
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".plan";
}

std::optional<std::string> TutorialAutoplayer::play(const std::string& file) {
    // The file as every message names it: bounded, whatever was typed.
    const std::string where = platform::trace::placePath(file);
    plan_.clear();
    endTurn_ = -1;
    plan_.push_back("# " + file);
    TemporaryDataHome home;
    platform::assets::AssetLibrary library(assets_);
    const auto oldSource = LevelSelect::levelSetSource;
    const auto oldLauncher = LevelSelect::levelLauncher;
    const std::string text = levelSetText_;
    LevelSelect::levelSetSource = [text] { return std::optional<std::string>(text); };
    LevelSelect::levelLauncher = [&library](SceneManager* manager, const std::string& path, LevelSelect* select) {
        return Level::createFrom(manager, path, select, library);
    };
    std::optional<std::string> result;
    try {
        Player player(plan_);
        player.pictures = pictures_;
        player.probes = probes_;
        auto map = std::make_shared<LevelSelect>(player.manager.get());
        player.manager->addScene(SceneNames::LEVELSELECT, map);
        // The tutorial list as it stands before the play, to tell afterwards
        // what the play changed on it.
        player.manager->setCurrentScene(SceneNames::TUTORIALS);
        const Picture listBefore = player.look(SETTLE);
        player.manager->setCurrentScene(SceneNames::LEVELSELECT);
        player.wait("map", SETTLE);
        const auto status = gl::levels::Unlock::find(map->levelStatuses, file);
        if (!status || !status->tutorial) {
            result = where + ": turn 0: not a tutorial on the map";
        } else {
            markMap(player, *map);
            std::shared_ptr<Level> level;
            const auto button = map->levelButtons.find(file);
            if (button != map->levelButtons.end() && gl::levels::Unlock::mayLaunch(map->levelStatuses, file) &&
                onScreen(centre(*button->second, *map))) {
                // The player's way in: a click on the tutorial's button.
                player.click(centre(*button->second, *map));
                player.wait("launch", SETTLE);
                if (player.manager->currentScene == SceneNames::LEVEL)
                    level = std::dynamic_pointer_cast<Level>(player.manager->getScene(SceneNames::LEVEL));
                if (!level) {
                    result = where + ": turn 0: a click on its button does not launch it";
                    // The map says why in its popup (a level file it refuses).
                    if (map->popup && map->popup->visible()) *result += ": " + map->popup->textField->text();
                }
            } else {
                // A tutorial the map does not offer yet (a later island) is
                // launched as the map would launch it.
                const auto launched = LevelSelect::buildLevel(player.manager.get(), file, map.get());
                level = std::get_if<std::shared_ptr<Scene>>(&launched)
                            ? std::dynamic_pointer_cast<Level>(std::get<std::shared_ptr<Scene>>(launched))
                            : nullptr;
                if (!level) {
                    const auto* error = std::get_if<std::string>(&launched);
                    result = where + ": turn 0: " + (error ? *error : std::string("not a level"));
                } else {
                    player.manager->addScene(SceneNames::LEVEL, level);
                    player.manager->setCurrentScene(SceneNames::LEVEL);
                    player.wait("launch", SETTLE);
                }
            }
            if (level) {
                Run run(player, level, file);
                result = run.play();
                endTurn_ = run.endedOn;
                if (!result && player.manager->currentScene == SceneNames::LEVEL)
                    result = where + ": the end card's button did not leave the level";
                const auto after = gl::levels::Unlock::find(map->levelStatuses, file);
                if (!result && !(after && after->completed))
                    result = where + ": the map does not record the tutorial as completed";
                if (!result) {
                    markMap(player, *map);
                    player.compareWith(listBefore);
                    player.manager->setCurrentScene(SceneNames::TUTORIALS);
                    // What the play changed on the tutorial's own row.
                    auto list =
                        std::dynamic_pointer_cast<TutorialSelect>(player.manager->getScene(SceneNames::TUTORIALS));
                    if (list && list->tutorialButtons.count(file)) {
                        Places places;
                        places.look = list->tutorialButtons.at(file)->getRect(list.get());
                        player.places = [places] { return places; };
                    }
                    player.wait("tutorials", SETTLE);
                    player.places = nullptr;
                    markTutorials(player, *map);
                }
            }
        }
        player.manager->addScene(SceneNames::LEVEL, nullptr);
    } catch (const std::exception& e) {
        result = where + ": " + platform::trace::message(e.what());
    }
    LevelSelect::levelSetSource = oldSource;
    LevelSelect::levelLauncher = oldLauncher;
    return result;
}

}  // namespace autoplay
