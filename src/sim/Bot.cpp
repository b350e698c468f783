/*
 * Plays one level headlessly and searches for a winning sequence of actions by beam search over
 * replays. A Game wraps a Replay whose output goes nowhere, records each accepted action as its
 * script, lists the actions worth trying and scores how promising its state is. The search never
 * copies a game: it forks one by building a fresh Game and playing the parent's script plus one
 * action from the start. The beam keeps the best-scoring distinct states each step, and `search`
 * doubles the beam width until a win, the widest width or the time budget.
 */
#include "sim/Bot.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <ostream>
#include <set>

#include "sim/Replay.hpp"
#include "velmora/gl/Edge.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace sim {
namespace {

using velmora::gl::Phases;
using Clock = std::chrono::steady_clock;

// Every level is played on the 5 x 5 grid.
constexpr int GRID_SIZE = 5;

// Builds a command with both its fields and its text line, so a found script can be printed as the
// replay reads it.
ReplayCommand command(ReplayCommand::Kind kind, long long index, bool horizontal, long long x, long long y) {
    ReplayCommand c;
    c.kind = kind;
    c.index = index;
    c.horizontal = horizontal;
    c.x = x;
    c.y = y;
    switch (kind) {
        case ReplayCommand::Kind::BUILD:
            c.text = "build " + std::to_string(index) + " " + std::to_string(x) + " " + std::to_string(y);
            break;
        case ReplayCommand::Kind::HALLWAY:
            c.text = std::string("hallway ") + (horizontal ? "h " : "v ") + std::to_string(x) + " " + std::to_string(y);
            break;
        case ReplayCommand::Kind::CURE:
            c.text = "cure " + std::to_string(index);
            break;
        case ReplayCommand::Kind::DRAW:
            c.text = "draw";
            break;
        case ReplayCommand::Kind::PASS:
            c.text = "pass";
            break;
    }
    return c;
}

// Measured on the steady clock, so changes to the wall clock cannot stretch or shorten a budget.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// One game of the level, played turn by turn with its script kept.
class Bot::Game {
public:
    // `sink` is declared before `replay`, so it already exists when the replay is given a
    // reference to it; reordering the members would hand the replay an unconstructed stream.
    explicit Game(const Bot& bot) : sink(nullptr), replay(GRID_SIZE, bot.file, bot.path, bot.seed, sink) {}

    // The action and the phases it sets off; false, with nothing changed,
    // when the game refuses it.
    bool play(const ReplayCommand& action) {
        // Only accepted actions enter the script, so replaying the script from the start always
        // reaches the same state again.
        if (!replay.play(action)) return false;
        script.push_back(action);
        return true;
    }

    bool over() const { return hospital().getPhase() == Phases::GAMEOVER; }
    bool won() const { return over() && hospital().getEndCondition().gameWon(); }

    // Every action worth trying now, in a fixed order.
    std::vector<ReplayCommand> candidates() const {
        using Kind = ReplayCommand::Kind;
        std::vector<ReplayCommand> out;
        const auto& h = hospital();
        const int n = h.getSize();
        // Rooms alike in the hand are one choice.
        std::set<std::string> seen;
        const auto& hand = tableau->getHand();
        for (std::size_t i = 0; i < hand.size(); ++i) {
            const std::string text = hand[i]->toString();
            if (!seen.insert(text).second) continue;
            for (int x = 0; x < n; ++x) {
                for (int y = 0; y < n; ++y) {
                    const auto standing = h.getRoom(x, y);
                    // An occupied cell counts only when the game would let the room be replaced;
                    // an empty one only when it is a valid place to build.
                    const bool free = standing ? h.willReplaceRoom(x, y) : h.isValidBuildLocation(x, y);
                    // Replacing a room with its like changes nothing worth a turn.
                    if (free && !(standing && standing->toString() == text)) {
                        // The index is that of the first room in the hand with this text, because
                        // later duplicates were skipped.
                        out.push_back(command(Kind::BUILD, static_cast<long long>(i), false, x, y));
                    }
                }
            }
        }
        for (const bool horizontal : {true, false}) {
            const auto& edges = horizontal ? h.getHorizontalEdges() : h.getVerticalEdges();
            for (std::size_t x = 0; x < edges.size(); ++x) {
                for (std::size_t y = 0; y < edges[x].size(); ++y) {
                    const auto& edge = edges[x][y];
                    if (edge.isHallway) continue;
                    // A hallway is offered only on an edge without one that touches an existing
                    // hallway.
                    if (!h.hasAdjoiningHallway(static_cast<int>(x), static_cast<int>(y), &edge)) continue;
                    out.push_back(
                        command(Kind::HALLWAY, 0, horizontal, static_cast<long long>(x), static_cast<long long>(y)));
                }
            }
        }
        // One cure action per queue position; an empty queue adds none.
        const auto queueSize = h.getPatientQueue().getPatients().size();
        for (std::size_t k = 0; k < queueSize; ++k)
            out.push_back(command(Kind::CURE, static_cast<long long>(k), false, 0, 0));
        // Draw is always offered, so the list is never empty; pass is never offered.
        out.push_back(command(Kind::DRAW, 0, false, 0, 0));
        return out;
    }

    // How promising the game is at the start of a turn: cures banked and on
    // their way, deaths and patients left waiting, and wards to take more.
    double score() const {
        const auto& h = hospital();
        const auto& end = h.getEndCondition();
        if (over()) {
            // A win always outranks any live game and a sooner win ranks higher: winning on turn
            // 12 gives 1e9 - 12. A loss ranks below everything, less badly with more cures: 3
            // cures gives -1e9 + 3.
            return won() ? 1e9 - h.getTurnNumber() : -1e9 + h.getCureCount();
        }
        // With 5 deaths allowed and 3 suffered, livesLeft is 2 and the next line takes off 1500;
        // the max keeps the divisor at least 1 should no lives be left.
        const int livesLeft = end.getNumPatsToKill() - h.getDeathCount();
        double s = 1000.0 * h.getCureCount() - 1500.0 * h.getDeathCount();
        // A death costs more the closer it brings the loss.
        s -= 3000.0 / std::max(1, livesLeft);
        // Waiting patients of each colour: the demand a ward's free beds meet.
        std::map<velmora::gl::DiseaseType, int> waiting;
        for (const auto& patient : h.getPatientQueue().getPatients()) {
            ++waiting[patient->getDiseaseType()];
            // The weaker a waiting patient, the nearer its death.
            const int missing = velmora::gl::Patient::MAX_HEALTH - patient->getHealth();
            // The cost grows with the square of the missing health: a patient missing 3 costs 4 *
            // 9 + 40 = 76.
            s -= 4.0 * missing * missing + 40;
            if (patient->willDie()) s -= 600;
        }
        for (int x = 0; x < h.getSize(); ++x) {
            for (int y = 0; y < h.getSize(); ++y) {
                const auto* ward = dynamic_cast<const velmora::gl::rooms::Ward*>(h.getRoom(x, y).get());
                if (!ward) continue;
                for (const auto& patient : ward->getPatients()) s += 600 + 40.0 * patient->getHealth();
                // operator[] gives 0 for a colour nobody is waiting with, so such a ward's
                // vacancies add nothing.
                const int demand = waiting[ward->getDiseaseType()];
                s += 150.0 * ward->getEffectiveCapacity() + 40.0 * ward->getEffectiveCureRate() +
                     120.0 * std::min(ward->getVacancies(), demand);
            }
        }
        return s;
    }

    // The whole state, to tell games that have come to the same point.
    std::string signature() const { return replay.stateLine("", true); }

    const std::vector<ReplayCommand>& getScript() const { return script; }
    int cured() const { return hospital().getCureCount(); }
    int dead() const { return hospital().getDeathCount(); }

private:
    const velmora::gl::Hospital& hospital() const { return *board; }

    // The replay's lines are not wanted: a stream without a buffer drops them.
    std::ostream sink;
    Replay replay;
    // Both pointers are initialised after `replay` because they are declared after it, and they
    // stay valid as long as this Game does.
    const velmora::gl::Hospital* board = &replay.getHospital();
    const velmora::gl::Tableau* tableau = &replay.getTableau();
    std::vector<ReplayCommand> script;
};

Bot::Bot(const velmora::gl::levels::LevelFile& file, std::string path, std::string levelSeed)
    : file(file), path(std::move(path)), seed(std::move(levelSeed)) {}

std::unique_ptr<Bot::Game> Bot::newGame() const {
    return std::make_unique<Game>(*this);
}

// Null when any action in the script is refused; otherwise a new game at the point the script
// reaches. The cost grows with the script's length, because every action is played again.
std::unique_ptr<Bot::Game> Bot::fork(const std::vector<ReplayCommand>& script) const {
    auto game = newGame();
    for (const auto& action : script) {
        if (!game->play(action)) return nullptr;
    }
    return game;
}

// Each step extends every frontier game by one candidate action, keeps the children that are
// neither refused nor lost, and keeps at most `width` of them with distinct states. The deadline
// is checked before every fork, so a slow step still stops promptly.
Bot::Result Bot::beam(int width, double deadline) const {
    const auto start = Clock::now();
    struct Node {
        std::unique_ptr<Game> game;
        double score = 0;
    };
    Result result;
    result.width = width;
    std::vector<Node> frontier;
    frontier.push_back({newGame(), 0});
    for (int turn = 0; turn < MAX_TURNS; ++turn) {
        std::vector<Node> children;
        for (const auto& node : frontier) {
            for (const auto& action : node.game->candidates()) {
                // A budget stop returns the best script of the last completed step, not one from
                // this partly done step.
                if (secondsSince(start) > deadline) {
                    result.stopped = Result::Stop::BUDGET;
                    return result;
                }
                auto script = node.game->getScript();
                script.push_back(action);
                auto child = fork(script);
                ++result.forks;
                if (!child) continue;
                // The first winning child ends the search at once, whatever its score.
                if (child->won()) {
                    result.won = true;
                    result.script = child->getScript();
                    result.cured = child->cured();
                    result.dead = child->dead();
                    return result;
                }
                if (child->over()) continue;
                const double score = child->score();
                children.push_back({std::move(child), score});
            }
        }
        // No child survived, so the search ends with the best game of the previous step and
        // stopped left NONE.
        if (children.empty()) break;
        // Best first; among equals the one found first, so the search is the
        // same on every run.
        std::stable_sort(children.begin(), children.end(),
                         [](const Node& a, const Node& b) { return a.score > b.score; });
        frontier.clear();
        std::set<std::string> states;
        for (auto& child : children) {
            if (static_cast<int>(frontier.size()) >= width) break;
            // Children reaching the same state through different scripts take only one place, the
            // best-scoring one.
            if (!states.insert(child.game->signature()).second) continue;
            frontier.push_back(std::move(child));
        }
        // The frontier cannot be empty here: children was not empty and the first child always
        // enters it.
        result.script = frontier.front().game->getScript();
        result.cured = frontier.front().game->cured();
        result.dead = frontier.front().game->dead();
    }
    return result;
}

// Each beam restarts from turn one and gets only the time that remains.
Bot::Result Bot::search(double budgetSeconds) const {
    const auto start = Clock::now();
    Result last;
    long long forks = 0;
    // Widths run 1, 2, 4 ... 65536; after the 65536 beam the loop stops with WIDTH.
    for (int width = 1;; width *= 2) {
        const double left = budgetSeconds - secondsSince(start);
        if (left <= 0) {
            last.stopped = Result::Stop::BUDGET;
            break;
        }
        last = beam(width, left);
        forks += last.forks;
        // The count reported is the total over all widths tried, not just the last one.
        last.forks = forks;
        // A beam that ended without a win for lack of children or turns goes on to the next width.
        if (last.won || last.stopped == Result::Stop::BUDGET) break;
        // The widest beam has had its go: a wider one is not searched.
        if (width >= MAX_BEAM_WIDTH) {
            last.stopped = Result::Stop::WIDTH;
            break;
        }
    }
    return last;
}

Bot::Result Bot::greedy() const {
    // With an infinite deadline the search never stops for time, so the result depends only on the
    // level and seed.
    return beam(1, std::numeric_limits<double>::infinity());
}

// One action per line, each followed by a newline; an empty script gives an empty string.
std::string scriptText(const std::vector<ReplayCommand>& script) {
    std::string text;
    for (const auto& action : script) text += action.text + "\n";
    return text;
}

}  // namespace sim
