/*
 * Implements two subcommands: `level` prints one JSON line describing a level's starting state,
 * and `replay` plays a script on a level and lets the Replay write its transcript. Both read
 * options in pairs, require exactly one seed option, and read the level through readLevel into a
 * LevelSource before any game object is built. levelJson builds the line in one string with
 * appendKey and the JSON helpers, so each member is separated by commas by looking at the last
 * character written. Usage errors return 2, unreadable or rejected input returns 1.
 */
#include "sim/LevelCommand.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/trace/Trace.hpp"
#include "sim/InputFile.hpp"
#include "sim/JsonText.hpp"
#include "sim/Replay.hpp"
#include "sim/ReplayCommand.hpp"
#include "sim/Sim.hpp"
#include "velmora/Enum.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelLoader.hpp"
#include "velmora/gl/levels/LevelPath.hpp"

namespace sim {
namespace {

using velmora::gl::levels::LevelFile;
using velmora::gl::levels::LevelLoader;
using velmora::gl::levels::LoadedLevel;

// Every game is played on the 5 x 5 grid.
constexpr int GRID_SIZE = 5;

// Both subcommands share this text, since both go through the same option checks.
int usage(std::ostream& err) {
    err << "usage: quillory-sim level FILE (--seed LEVELSEED | --stored-seed SEED)\n"
           "       quillory-sim replay --level FILE (--seed LEVELSEED | --stored-seed SEED) --script FILE\n";
    return 2;
}

// A level file read and checked, with the seed and type text of its board.
struct LevelSource {
    std::string path;
    std::string seed;
    std::string type;
    // Empty until the file has been parsed without error.
    std::optional<LevelFile> file;
};

// Options given as pairs; false on an unknown, repeated or valueless one.
bool readOptions(const std::vector<std::string>& args, std::size_t from, const std::set<std::string>& known,
                 std::map<std::string, std::string>& options) {
    // Options are read from `from` onward two at a time; a key with no value after it fails the
    // whole read.
    for (std::size_t i = from; i < args.size(); i += 2) {
        if (!known.count(args[i]) || i + 1 >= args.size() || options.count(args[i])) return false;
        options[args[i]] = args[i + 1];
    }
    return true;
}

// Exactly one of --seed and --stored-seed.
bool hasOneSeed(const std::map<std::string, std::string>& options) {
    // Zero or two seeds both fail, which lets readLevel use `at` on --seed without it throwing.
    return options.count("--seed") + options.count("--stored-seed") == 1;
}

// 0 when the level file was read and accepted, else the exit status.
int readLevel(const std::string& path, const std::map<std::string, std::string>& options, LevelSource& source,
              std::ostream& err) {
    source.path = path;
    source.type = velmora::gl::levels::levelTypeText(path);
    const auto stored = options.find("--stored-seed");
    // The seed is worked out before the file is read; a stored seed is mixed with the path, while
    // an explicit one is used as it stands.
    source.seed = stored != options.end() ? velmora::gl::levels::levelSeed(stored->second, path) : options.at("--seed");
    std::string text;
    std::string problem;
    if (!readContentFile(path, text, problem)) {
        err << "quillory-sim: cannot read the level file " << platform::trace::placePath(path) << ": " << problem
            << "\n";
        return 1;
    }
    std::string error;
    // Parsed for the 5 x 5 grid both commands play on.
    source.file = LevelFile::parse(text, path, error, GRID_SIZE);
    if (!source.file) {
        err << "quillory-sim: " << error << "\n";
        return 1;
    }
    return 0;
}

void appendKey(std::string& json, const char* key) {
    // A comma is needed unless this is the first key of an object, so `json` must be non-empty:
    // each caller opens the object with '{' first.
    if (json.back() != '{') json += ',';
    appendJsonString(json, key);
    json += ':';
}

// Keys come out in the map's own iteration order, written as their enum names.
template <typename Map>
void appendWeights(std::string& json, const Map& weights) {
    json += '{';
    for (const auto& [key, value] : weights) {
        appendKey(json, velmora::enumString(key).c_str());
        appendJsonNumber(json, value);
    }
    json += '}';
}

// Walks the values with the enum map's forEach and writes them as a JSON object.
template <typename E>
void appendEnumMap(std::string& json, const velmora::EnumMap<E, double>& values) {
    json += '{';
    values.forEach([&](E key, double value) {
        appendKey(json, velmora::enumString(key).c_str());
        appendJsonNumber(json, value);
    });
    json += '}';
}

// An absent text becomes JSON null, not an empty string.
void appendOptionalText(std::string& json, const std::optional<std::string>& text) {
    if (text) {
        appendJsonString(json, *text);
    } else {
        json += "null";
    }
}

void appendOptionalInt(std::string& json, const std::optional<int>& value) {
    json += value ? std::to_string(*value) : "null";
}

// Written as the disease name and the health joined by a colon.
std::string patientText(const std::shared_ptr<velmora::gl::Patient>& patient) {
    return velmora::enumString(patient->getDiseaseType()) + ":" + std::to_string(patient->getHealth());
}

// The patient generator's weights, rate, time in the current section, each level section's changes
// and the override count, in a fixed key order.
void appendArrivals(std::string& json, const velmora::gl::PatientGenerator& generator) {
    json += '{';
    appendKey(json, "weights");
    appendEnumMap(json, generator.getDiseaseWeights());
    appendKey(json, "total");
    appendJsonNumber(json, generator.getWeightTotal());
    appendKey(json, "rate");
    appendJsonNumber(json, generator.getArrivalRate());
    appendKey(json, "timeInSection");
    json += std::to_string(generator.getTimeInSection());
    appendKey(json, "sections");
    json += '[';
    bool first = true;
    for (const auto& section : generator.getLevelSections()) {
        if (!first) json += ',';
        first = false;
        json += '{';
        appendKey(json, "d");
        json += std::to_string(section.duration);
        appendKey(json, "weights");
        appendWeights(json, section.weightChanges);
        appendKey(json, "rate");
        appendJsonNumber(json, section.arrivalChange);
        json += '}';
    }
    json += ']';
    // The override count is written after the section list, outside it.
    appendKey(json, "overrides");
    json += std::to_string(generator.getOverrideCount());
    json += '}';
}

// The hand generator's room, colour, booster and shape weights, with their increments and totals
// where it has them.
void appendHandGenerator(std::string& json, const velmora::gl::TableauGenerator& generator) {
    json += '{';
    appendKey(json, "wardWeight");
    appendJsonNumber(json, generator.getWardWeight());
    appendKey(json, "boosterWeight");
    appendJsonNumber(json, generator.getBoosterWeight());
    appendKey(json, "wardIncrement");
    appendJsonNumber(json, generator.getWardWeightIncrement());
    appendKey(json, "boosterIncrement");
    appendJsonNumber(json, generator.getBoosterWeightIncrement());
    appendKey(json, "roomTotal");
    appendJsonNumber(json, generator.getRoomWeightTotal());
    appendKey(json, "colours");
    appendEnumMap(json, generator.getDiseaseWeights());
    appendKey(json, "colourIncrements");
    appendEnumMap(json, generator.getDiseaseWeightsIncrement());
    appendKey(json, "colourTotal");
    appendJsonNumber(json, generator.getDiseaseWeightTotal());
    appendKey(json, "types");
    appendEnumMap(json, generator.getBoosterWeights());
    appendKey(json, "typeIncrements");
    appendEnumMap(json, generator.getBoosterWeightsIncrement());
    appendKey(json, "typeTotal");
    appendJsonNumber(json, generator.getBoosterWeightTotal());
    appendKey(json, "shapes");
    appendEnumMap(json, generator.getBoostShapeWeights());
    appendKey(json, "shapeTotal");
    appendJsonNumber(json, generator.getBoostShapeWeightTotal());
    appendKey(json, "overrides");
    json += std::to_string(generator.getOverrideCount());
    json += '}';
}

// One entry per turn that has any tutorial message, forced action or manually set patient.
void appendTurns(std::string& json, const LoadedLevel& level) {
    // The set both removes duplicate turns and sorts them in ascending order.
    std::set<int> turns;
    for (const auto& entry : level.tutorialMessages) turns.insert(entry.first);
    for (const auto& entry : level.forcedActions) turns.insert(entry.first);
    for (const auto& entry : level.manualPatients) turns.insert(entry.first);
    json += '[';
    for (const int turn : turns) {
        // The same last-character test as appendKey, here separating array elements.
        if (json.back() != '[') json += ',';
        json += '{';
        appendKey(json, "turn");
        json += std::to_string(turn);
        appendKey(json, "messages");
        json += '[';
        if (const auto found = level.tutorialMessages.find(turn); found != level.tutorialMessages.end()) {
            for (const auto& message : found->second) {
                if (json.back() != '[') json += ',';
                json += '{';
                appendKey(json, "text");
                appendJsonString(json, message.text);
                appendKey(json, "highlight");
                appendOptionalText(json, message.highlight);
                appendKey(json, "x");
                appendOptionalInt(json, message.x);
                appendKey(json, "y");
                appendOptionalInt(json, message.y);
                appendKey(json, "click");
                appendOptionalText(json, message.click);
                json += '}';
            }
        }
        // A turn without messages still gets an empty array, whereas a missing action or a missing
        // patient list is null.
        json += ']';
        appendKey(json, "action");
        if (const auto found = level.forcedActions.find(turn); found != level.forcedActions.end()) {
            json += '{';
            appendKey(json, "action");
            appendJsonString(json, velmora::enumString(found->second.action));
            appendKey(json, "param");
            // The parameter is worked out for the 5 x 5 grid.
            json += std::to_string(found->second.param(GRID_SIZE));
            json += '}';
        } else {
            json += "null";
        }
        appendKey(json, "patients");
        if (const auto found = level.manualPatients.find(turn); found != level.manualPatients.end()) {
            appendJsonArray(json, found->second, patientText);
        } else {
            json += "null";
        }
        json += '}';
    }
    json += ']';
}

}  // namespace

// The level's starting state as one JSON object: identity, board, hand, queue, random seeds, both
// generators, end conditions, level flags and the per-turn script.
std::string levelJson(const velmora::gl::Hospital& hospital, const velmora::gl::Tableau& tableau,
                      const LoadedLevel& level) {
    std::string json = "{";
    appendKey(json, "seed");
    appendJsonString(json, hospital.getSeed());
    appendKey(json, "type");
    appendJsonString(json, hospital.getType());
    appendKey(json, "name");
    appendJsonString(json, level.levelName);
    appendKey(json, "description");
    appendJsonString(json, hospital.getDescription());

    appendBoardFields(json, hospital);

    // The hand goes out twice: first in dealt order, then as a sorted copy for the hand view.
    std::vector<std::string> hand;
    for (const auto& room : tableau.getHand()) hand.push_back(room->toString());
    appendKey(json, "hand");
    appendJsonArray(json, hand, [](const std::string& s) { return s; });
    // The hand view sorts its rooms by their text forms, largest first.
    std::sort(hand.begin(), hand.end(), std::greater<>());
    appendKey(json, "handView");
    appendJsonArray(json, hand, [](const std::string& s) { return s; });

    const auto& queue = hospital.getPatientQueue();
    appendKey(json, "queue");
    appendJsonArray(json, queue.getPatients(), patientText);
    appendKey(json, "qseed");
    // The seeds of the queue's and the tableau's random generators, so a later state can be
    // checked against the same draws.
    json += std::to_string(queue.getRandom().getSeed());
    appendKey(json, "tseed");
    json += std::to_string(tableau.getRandom().getSeed());
    appendKey(json, "arrivals");
    appendArrivals(json, *queue.getGenerator());
    appendKey(json, "handGenerator");
    appendHandGenerator(json, *tableau.getGenerator());

    const auto& end = hospital.getEndCondition();
    appendKey(json, "win");
    // The number of cures that wins and the number of deaths that loses.
    json += std::to_string(end.getNumPatsToCure());
    appendKey(json, "lose");
    json += std::to_string(end.getNumPatsToKill());
    appendKey(json, "forcedTurnToWin");
    json += std::to_string(level.forcedTurnToWin);
    appendKey(json, "skipLobbyAtStart");
    json += level.skipLobbyAtStart ? "true" : "false";
    appendKey(json, "skippable");
    json += level.skippable ? "true" : "false";
    appendKey(json, "phasePeriodMultiplier");
    // An unset multiplier is written as null rather than as a default number.
    if (level.phasePeriodMultiplier) {
        appendJsonNumber(json, *level.phasePeriodMultiplier);
    } else {
        json += "null";
    }
    appendKey(json, "turns");
    appendTurns(json, level);
    json += '}';
    return json;
}

// The level path comes first, and the seed options follow it in pairs.
int levelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> options;
    if (args.empty() || !readOptions(args, 1, {"--seed", "--stored-seed"}, options) || !hasOneSeed(options)) {
        return usage(err);
    }
    LevelSource source;
    // A non-zero status from readLevel is passed through unchanged, and the message has already
    // been written.
    if (const int status = readLevel(args[0], options, source, err)) return status;
    quietAnalytics();
    velmora::gl::Hospital hospital(GRID_SIZE, source.seed, source.type);
    velmora::gl::Tableau tableau(&hospital);
    // The tableau holds a pointer to the hospital, which is declared first and so outlives it. The
    // JSON is taken only after init and the prediction update, so it shows the state the game
    // starts from.
    const auto level = LevelLoader::apply(*source.file, source.path, hospital, tableau);
    hospital.init();
    hospital.getPatientQueue().updatePatientPredictions();
    out << levelJson(hospital, tableau, level) << '\n';
    return 0;
}

// Options may come in any order, all as pairs.
int levelReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> options;
    // The level, the script and exactly one seed are all required.
    if (!readOptions(args, 0, {"--level", "--seed", "--stored-seed", "--script"}, options) || !hasOneSeed(options) ||
        !options.count("--level") || !options.count("--script")) {
        return usage(err);
    }
    const std::string& scriptPath = options["--script"];
    std::string script;
    // The script is read before the level, so a missing script is reported without touching the
    // level file.
    if (!readScript(scriptPath, script, err)) return 1;
    std::vector<ReplayCommand> commands;
    std::string error;
    // Script and level are both checked before anything is played, so a bad
    // file gives no half transcript.
    if (!ReplayCommand::parseScript(script, commands, error)) {
        err << "quillory-sim: " << platform::trace::placePath(scriptPath) << ": " << error << "\n";
        return 1;
    }
    LevelSource source;
    if (const int status = readLevel(options["--level"], options, source, err)) return status;
    quietAnalytics();
    Replay game(GRID_SIZE, *source.file, source.path, source.seed, out);
    // The Replay writes each command's result to `out` as it goes, and the status is 0 once every
    // command has been applied.
    for (const auto& command : commands) game.apply(command);
    return 0;
}

}  // namespace sim
