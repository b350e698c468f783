/*
 * Implements the `bot` subcommand: it reads and checks the arguments, reads the level file, and
 * runs either the timed search for one seed or the greedy policy over many stored seeds. The
 * search mode prints the winning script on `out` and a summary on `err`. The greedy mode prints
 * one line per seed and a win rate. Usage errors return 2, an unreadable level or a search without
 * a win returns 1, and success returns 0.
 */
#include "sim/BotCommand.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/trace/Trace.hpp"
#include "sim/Bot.hpp"
#include "sim/InputFile.hpp"
#include "sim/ReplayCommand.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelPath.hpp"

namespace sim {
namespace {

// The search budget in seconds when --budget is not given.
constexpr double DEFAULT_BUDGET = 60;
constexpr int MAX_SEEDS = 100000;

// Status 2 marks a malformed command line, kept apart from the 1 of a run that failed.
int usage(std::ostream& err) {
    err << "usage: quillory-sim bot --level FILE (--seed LEVELSEED | --stored-seed SEED) [--budget SECONDS]\n"
           "       quillory-sim bot --level FILE --greedy --seeds N\n";
    return 2;
}

bool parseCount(const std::string& text, long long& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits that fit a long long: "10s", " 10", "+10" and the empty string
    // are all refused.
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Empty after writing the reason to `err`, whether the file could not be read or its text was
// refused by the parser.
std::optional<velmora::gl::levels::LevelFile> readLevel(const std::string& path, std::ostream& err) {
    std::string text;
    std::string problem;
    if (!readContentFile(path, text, problem)) {
        err << "quillory-sim: cannot read the level file " << platform::trace::placePath(path) << ": " << problem
            << "\n";
        return std::nullopt;
    }
    std::string error;
    auto file = velmora::gl::levels::LevelFile::parse(text, path, error);
    if (!file) err << "quillory-sim: " << error << "\n";
    return file;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    // Formats with the given number of decimals: 74 with 1 gives "74.0".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

std::vector<std::string> botStoredSeeds(int n) {
    // A fixed seeding text makes the sequence the same on every run, and the seeds are drawn one
    // after another, so N seeds are the first N of a longer run.
    auto random = velmora::gl::Random::fromText("quillory bot seeds");
    std::vector<std::string> seeds;
    for (int i = 0; i < n; ++i) seeds.push_back(random.getRandomString("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8));
    return seeds;
}

int botCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> options;
    bool greedy = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Only the first --greedy is a flag; a second one falls through, is not a known option and
        // gives the usage text.
        if (args[i] == "--greedy" && !greedy) {
            greedy = true;
            continue;
        }
        const bool known = args[i] == "--level" || args[i] == "--seed" || args[i] == "--stored-seed" ||
                           args[i] == "--budget" || args[i] == "--seeds";
        // Each option needs a value and may appear only once; a value is taken as it stands, even
        // if it begins with "--".
        if (!known || i + 1 >= args.size() || options.count(args[i])) return usage(err);
        options[args[i]] = args[i + 1];
        ++i;
    }
    if (!options.count("--level")) return usage(err);
    const std::string& path = options["--level"];
    const auto seeds = options.count("--seed") + options.count("--stored-seed");
    // Greedy mode requires --seeds and forbids any seed or budget; search mode requires exactly
    // one of --seed and --stored-seed and forbids --seeds.
    if (greedy ? (seeds != 0 || options.count("--budget") || !options.count("--seeds"))
               : (seeds != 1 || options.count("--seeds"))) {
        return usage(err);
    }

    if (greedy) {
        long long n = 0;
        if (!parseCount(options["--seeds"], n) || n < 1 || n > MAX_SEEDS) {
            err << "quillory-sim: --seeds must be a whole number from 1 to " << MAX_SEEDS << "\n";
            return 2;
        }
        const auto file = readLevel(path, err);
        if (!file) return 1;
        int wins = 0;
        for (const auto& stored : botStoredSeeds(static_cast<int>(n))) {
            // Each stored seed becomes a level seed through the level's path, the same way
            // --stored-seed does in search mode.
            const Bot bot(*file, path, velmora::gl::levels::levelSeed(stored, path));
            const auto result = bot.greedy();
            // The bool adds 1 for a win and 0 for a loss.
            wins += result.won;
            out << stored << ' ' << (result.won ? "won" : "lost") << " turns " << result.script.size() << " cured "
                << result.cured << " dead " << result.dead << '\n';
        }
        // 37 wins out of 50 prints "win rate 37/50 74.0%". The status is 0 however many games were
        // lost.
        out << "win rate " << wins << "/" << n << " " << fixed(100.0 * wins / static_cast<double>(n), 1) << "%\n";
        return 0;
    }

    double budget = DEFAULT_BUDGET;
    if (options.count("--budget")) {
        long long seconds = 0;
        // Whole seconds from 1 to one day; the level file is not read until the budget has been
        // checked.
        if (!parseCount(options["--budget"], seconds) || seconds < 1 || seconds > 86400) {
            err << "quillory-sim: --budget must be a whole number of seconds from 1 to 86400\n";
            return 2;
        }
        budget = static_cast<double>(seconds);
    }
    const auto file = readLevel(path, err);
    if (!file) return 1;
    const std::string levelSeed =
        options.count("--seed") ? options["--seed"] : velmora::gl::levels::levelSeed(options["--stored-seed"], path);
    // The time includes building the bot as well as the search.
    const auto start = std::chrono::steady_clock::now();
    const Bot bot(*file, path, levelSeed);
    const auto result = bot.search(budget);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string summary = " in " + std::to_string(result.script.size()) + " turns (cured " +
                                std::to_string(result.cured) + ", dead " + std::to_string(result.dead) +
                                "), beam width " + std::to_string(result.width) + ", " + std::to_string(result.forks) +
                                " games played, " + fixed(seconds, 1) + " s\n";
    if (!result.won) {
        // WIDTH means every width up to the largest ran to its end before the budget; any other
        // stop without a win is reported as the budget running out.
        if (result.stopped == Bot::Result::Stop::WIDTH) {
            // Long before the budget: saying "within" it would send the
            // writer off to give it more time, which finds nothing more.
            err << "quillory-sim: no win found by the widest search (beam width " << Bot::MAX_BEAM_WIDTH << ") in "
                << fixed(seconds, 1) << " s of the " << budget << " s budget; best game" << summary;
        } else {
            err << "quillory-sim: no win found within " << budget << " s, the time budget; best game" << summary;
        }
        return 1;
    }
    // Only a win writes to `out`, so the output of a successful run is a script the replay command
    // can read back.
    out << scriptText(result.script);
    err << "won" << summary;
    return 0;
}

}  // namespace sim
