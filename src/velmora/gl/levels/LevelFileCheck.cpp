/*
 * Gathers the content problems of a parsed level file that the loader lets through. problems
 * starts from the loose numbers the parse recorded, then checkRooms flags starting rooms off the
 * grid, then checkTargets flags highlights, clicks and forced actions that name nothing.
 * checkTargets relies on arrivals, which bounds how many patients can be in the queue by each
 * tutorial turn, and on noPatient for the shared wording. Each finding is a SourceProblem holding
 * the element's line, a kind word and the message, appended in the order found.
 */
#include "velmora/gl/levels/LevelFileCheck.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "velmora/Trace.hpp"

namespace velmora::gl::levels {

namespace {

// The kind word a problem carries; any kind other than ward or booster is reported as an
// obstruction.
const char* elementOf(const LevelFile::RoomSpec& room) {
    switch (room.kind) {
        case LevelFile::RoomSpec::Kind::WARD:
            return "ward";
        case LevelFile::RoomSpec::Kind::BOOSTER:
            return "booster";
        default:
            return "obstruction";
    }
}

// Only Rooms steps hold placed rooms; every other step kind is skipped. With n = 5, a room at (5,
// 0) or (-1, 2) is reported, since the valid cells run from 0 to 4 on each axis.
void checkRooms(const LevelFile& level, int n, std::vector<SourceProblem>& problems) {
    const std::string grid = std::to_string(n) + " x " + std::to_string(n);
    for (const auto& step : level.steps) {
        const auto* rooms = std::get_if<LevelFile::Rooms>(&step);
        if (!rooms) continue;
        for (const auto& room : rooms->rooms) {
            if (room.x >= 0 && room.x < n && room.y >= 0 && room.y < n) continue;
            problems.push_back({room.line, elementOf(room),
                                "the room at (" + std::to_string(room.x) + ", " + std::to_string(room.y) +
                                    ") lies outside the " + grid + " grid: the board leaves it out"});
        }
    }
}

// How many patients can have come by the start of each turn up to the last
// that names one: the starting queue is turn 0's arrival and each action
// brings the next.
std::vector<std::int64_t> arrivals(const LevelFile& level) {
    // The table need reach only the highest turn a message or forced action names; with none it
    // still covers turn 0, so it always has at least one entry.
    int last = 0;
    for (const auto& [turn, messages] : level.tutorialMessages) last = std::max(last, turn);
    for (const auto& [turn, action] : level.forcedActions) last = std::max(last, turn);
    std::vector<std::int64_t> by(static_cast<std::size_t>(last) + 1);
    std::int64_t arrived = 0;
    for (int k = 0; k <= last; ++k) {
        const auto fixed = level.manualPatients.find(k);
        // A turn with fixed patients adds exactly their count, even zero; any other turn adds the
        // largest random arrival. For example, turn 0 fixed with 2 patients and turn 1 fixed with
        // none gives by[0] = 2 and by[1] = 2.
        arrived += fixed != level.manualPatients.end() ? static_cast<std::int64_t>(fixed->second.size())
                                                       : LevelFile::MAX_ARRIVAL_RATE;
        by[static_cast<std::size_t>(k)] = arrived;
    }
    return by;
}

std::string noPatient(const std::string& what, std::int64_t arrived, int turn) {
    return what + " names no patient: at most " + std::to_string(arrived) + " can have arrived by turn " +
           std::to_string(turn);
}

void checkTargets(const LevelFile& level, std::vector<SourceProblem>& problems) {
    int handSize = 0;  // without a tableau the hand stays empty
    for (const auto& step : level.steps) {
        // The last Hand step in the file sets the size that forced builds are checked against;
        // with no Hand step the size stays 0 and every build id is reported.
        if (const auto* hand = std::get_if<LevelFile::Hand>(&step)) handSize = hand->handSize;
    }
    const auto arrived = arrivals(level);
    const auto arrivedBy = [&arrived](int turn) { return arrived[static_cast<std::size_t>(turn)]; };
    for (const auto& [turn, messages] : level.tutorialMessages) {
        const auto& lines = level.messageLines.at(turn);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // The screen lights the queue, the hand or a room; any other
            // word lights nothing, and the message points at nothing.
            const auto& highlight = messages[i].highlight;
            if (highlight && *highlight != "queue" && *highlight != "tableau" && *highlight != "room") {
                problems.push_back({lines[i], "message",
                                    "highlight " + quote(*highlight) +
                                        " names nothing the game lights: it is \"queue\", \"tableau\" or \"room\""});
            }
            const auto& click = messages[i].click;
            if (!click || !click->starts_with("patient ")) continue;
            // The loader has checked the form: "patient " and a few digits.
            if (std::stoll(click->substr(8)) < arrivedBy(turn)) continue;
            problems.push_back({lines[i], "message", noPatient("click " + quote(*click), arrivedBy(turn), turn)});
        }
    }
    for (const auto& [turn, action] : level.forcedActions) {
        const int line = level.forcedActionLines.at(turn);
        // An action reports at most one problem: its cure target is checked only when it places no
        // room or places one with a valid hand index.
        if (const auto* room = action.roomOnCell(); room && room->handIndex >= handSize) {
            problems.push_back({line, "action",
                                "build id " + std::to_string(room->handIndex) +
                                    " names no room of the hand, which holds " + std::to_string(handSize)});
        } else if (const auto* patient = action.queuePosition(); patient && patient->position >= arrivedBy(turn)) {
            problems.push_back(
                {line, "action", noPatient("cure id " + std::to_string(patient->position), arrivedBy(turn), turn)});
        }
    }
}

}  // namespace

std::vector<SourceProblem> LevelFileCheck::problems(const LevelFile& level, int gridSize) {
    // Seeding the result with the parse's loose numbers puts them first, ahead of the room and
    // target findings.
    std::vector<SourceProblem> problems = level.looseNumbers;
    checkRooms(level, gridSize, problems);
    checkTargets(level, problems);
    return problems;
}

}  // namespace velmora::gl::levels
