/*
 * Carries out the random mode's commands. `nextseed` prints the seed that follows its argument.
 * `randlevel` builds a hospital on the random board with the random level type and a hand over it,
 * generates that seed's random level, and writes it as one JSON line. `randomLevelSetup` lets a
 * replay lay the same level out. `takeFlag` pulls a bare option name out of a name-value argument
 * list.
 */
#include "sim/RandomLevelCommand.hpp"

#include <cstddef>
#include <ostream>

#include "sim/JsonText.hpp"
#include "velmora/Enum.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/SeedChain.hpp"
#include "velmora/gl/Tableau.hpp"

namespace sim {
namespace {

// Both commands take exactly one argument; any other count prints this line and exits with status
// 2.
int usage(std::ostream& err, const char* command) {
    err << "usage: quillory-sim " << command << " SEED\n";
    return 2;
}

}  // namespace

int nextSeedCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usage(err, "nextseed");
    out << velmora::gl::nextRandomSeed(args[0]) << '\n';
    return 0;
}

int randLevelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usage(err, "randlevel");
    // The hospital comes first because the hand is built over a pointer to it.
    velmora::gl::Hospital hospital(RANDOM_LEVEL_SIZE, args[0], RANDOM_LEVEL_TYPE);
    velmora::gl::Tableau tableau(&hospital);
    out << randomLevelJson(velmora::gl::generateRandomLevel(hospital, tableau)) << '\n';
    return 0;
}

std::string randomLevelJson(const velmora::gl::RandomLevel& level) {
    std::string json = "{\"picks\":[";
    for (std::size_t i = 0; i < level.picks.size(); ++i) {
        if (i > 0) json += ',';
        appendJsonString(json, velmora::enumString(level.picks[i]));
    }
    json += "],\"kill\":" + std::to_string(level.killNumber);
    json += ",\"obstructions\":[";
    for (std::size_t i = 0; i < level.obstructions.size(); ++i) {
        if (i > 0) json += ',';
        // Each obstruction is a two-element [x,y] array.
        json += '[' + std::to_string(level.obstructions[i].x) + ',' + std::to_string(level.obstructions[i].y) + ']';
    }
    json += "],\"description\":";
    appendJsonString(json, level.description);
    json += ",\"r0\":";
    appendJsonNumber(json, level.startRate);
    // Here the start rate is cut toward zero, while "r0" keeps it exact: a start rate of 2.7 gives
    // r0 2.7 and rate0 2.
    json += ",\"rate0\":" + std::to_string(static_cast<int>(level.startRate));
    json += ",\"sections\":[";
    for (std::size_t i = 0; i < level.sections.size(); ++i) {
        const auto& section = level.sections[i];
        if (i > 0) json += ',';
        json += "{\"d\":" + std::to_string(section.duration) + ",\"weights\":{";
        bool first = true;
        // The weight map walks the colours in index order.
        for (const auto& [colour, weight] : section.weights) {
            if (!first) json += ',';
            first = false;
            appendJsonString(json, velmora::enumString(colour));
            json += ':';
            appendJsonNumber(json, weight);
        }
        // Unlike the weights, the section's rate goes through std::to_string.
        json += "},\"rate\":" + std::to_string(section.rate) + '}';
    }
    json += "],\"draws\":" + std::to_string(level.draws) + '}';
    return json;
}

void randomLevelSetup(velmora::gl::Hospital& hospital, velmora::gl::Tableau& tableau) {
    // The returned description is dropped: a replay needs only what generation does to the
    // hospital and hand.
    velmora::gl::generateRandomLevel(hospital, tableau);
}

bool takeFlag(std::vector<std::string>& args, const std::string& flag) {
    // Only where an option's name stands: a seed or path that happens to
    // read like the flag stays the value it is.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        // The step of 2 is what limits the check to name positions. For example, in
        // {"--seed","--random","--random"}, index 1 is the seed value and is kept, and index 2 is
        // removed. The values after it shift left by one, so the name-value pairs stay aligned.
        if (args[i] == flag) {
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

}  // namespace sim
