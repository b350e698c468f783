/*
 * Dispatches quillory-sim's subcommands. `run` looks the first argument up in a table built once
 * and passes it the remaining arguments. It then flushes and checks the output stream, so a failed
 * write turns any status into 1. `rng`, `grid` and `replay` are handled in this file; the others
 * come from sibling command files. `quietAnalytics` installs a transport that drops every hit. It
 * is called before the commands that build a game, because the game code expects a reporter. Usage
 * errors give status 2.
 */
#include "sim/Sim.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/trace/Trace.hpp"
#include "sim/BotCommand.hpp"
#include "sim/InputFile.hpp"
#include "sim/LevelCommand.hpp"
#include "sim/RandomLevelCommand.hpp"
#include "sim/Replay.hpp"
#include "sim/ReplayCommand.hpp"
#include "sim/Validate.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Random.hpp"

namespace sim {
namespace {

using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;

// The largest board side `replay --size` accepts.
constexpr int MAX_SIZE = 100;
int usage(std::ostream& err) {
    err << "usage: quillory-sim rng TEXT N\n"
           "       quillory-sim grid SEED\n"
           "       quillory-sim replay [--random] --seed SEED --script FILE [--size 5]\n"
           "       quillory-sim nextseed SEED\n"
           "       quillory-sim randlevel SEED\n"
           "       quillory-sim level FILE (--seed LEVELSEED | --stored-seed SEED)\n"
           "       quillory-sim replay --level FILE (--seed LEVELSEED | --stored-seed SEED) --script FILE\n"
           "       quillory-sim validate [--assets DIR]\n"
           "       quillory-sim bot --level FILE (--seed LEVELSEED | --stored-seed SEED) [--budget SECONDS]\n"
           "       quillory-sim bot --level FILE --greedy --seeds N\n";
    return 2;
}

bool parseInt(const std::string& text, long long& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The generator's state after seeding from TEXT, then its first N values.
int rng(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long long n = 0;
    // N must be a non-negative whole number; anything else, or a wrong argument count, is a usage
    // error.
    if (args.size() != 2 || !parseInt(args[1], n) || n < 0) return usage(err);
    auto random = velmora::gl::Random::fromText(args[0]);
    // The seed derived from TEXT is printed first, then N values on separate lines.
    out << random.getSeed() << '\n';
    for (long long i = 0; i < n; ++i) out << random.getRandInt() << '\n';
    return 0;
}

// A 5 x 5 board from SEED after init: its grid dump, then the cells a room
// may be built on, columns outer.
int grid(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usage(err);
    // The reporter is set up before the hospital is constructed.
    quietAnalytics();
    velmora::gl::Hospital hospital(5, args[0], "SIM");
    hospital.init();
    out << "grid:" << hospital.getGridText() << '\n' << "valid build cells:";
    // The x loop is outer, so cells are listed (0, 0), (0, 1), … down each column before the next.
    for (int x = 0; x < hospital.getSize(); ++x) {
        for (int y = 0; y < hospital.getSize(); ++y) {
            if (hospital.isValidBuildLocation(x, y)) out << " (" << x << ", " << y << ")";
        }
    }
    out << '\n';
    return 0;
}

int replay(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    // Any argument equal to "--level", even in a value position, sends the whole list to the level
    // replay.
    if (std::find(args.begin(), args.end(), "--level") != args.end()) return levelReplayCommand(args, out, err);
    // A random game is always laid out on the random mode's own board.
    const bool random = takeFlag(args, "--random");
    std::map<std::string, std::string> options;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto& name = args[i];
        // An unknown name, a name with no value after it, or a repeated name is a usage error:
        // "--seed a --seed b" fails.
        if ((name != "--seed" && name != "--script" && name != "--size") || i + 1 >= args.size() ||
            options.count(name)) {
            return usage(err);
        }
        options[name] = args[i + 1];
    }
    // --seed and --script are required, and --size is refused alongside --random.
    if (!options.count("--seed") || !options.count("--script") || (random && options.count("--size"))) {
        return usage(err);
    }
    long long size = 5;
    // The size must parse completely and lie in 1 to MAX_SIZE: "0", "101" and "5x" all give this
    // error with status 2.
    if (options.count("--size") && (!parseInt(options["--size"], size) || size < 1 || size > MAX_SIZE)) {
        err << "quillory-sim: --size must be a whole number from 1 to " << MAX_SIZE << "\n";
        return 2;
    }
    const std::string& path = options["--script"];
    // The error code is discarded: a failing check reads as "not a directory" and leaves the error
    // to readScript.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        err << "quillory-sim: the script " << platform::trace::placePath(path) << " is a directory\n";
        return 2;
    }
    std::string text;
    // A read failure gives status 1, unlike the usage errors' 2.
    if (!readScript(path, text, err)) return 1;
    std::vector<ReplayCommand> commands;
    std::string error;
    // The whole script is checked before anything is played, so a bad file
    // gives no half transcript.
    if (!ReplayCommand::parseScript(text, commands, error)) {
        err << "quillory-sim: " << platform::trace::placePath(path) << ": " << error << "\n";
        return 1;
    }
    // The reporter must exist before Replay is constructed.
    quietAnalytics();
    Replay game = random ? Replay(RANDOM_LEVEL_SIZE, options["--seed"], out, RANDOM_LEVEL_TYPE, randomLevelSetup)
                         : Replay(static_cast<int>(size), options["--seed"], out);
    // Every command is applied even after a refusal or the game's end; each still writes a line.
    for (const auto& command : commands) game.apply(command);
    return 0;
}

const std::map<std::string, Command>& commands() {
    // Built once on the first call, and names match exactly. Only "bot" and "randlevel" are
    // wrapped to quiet analytics here.
    static const std::map<std::string, Command> table{{"rng", rng},
                                                      {"grid", grid},
                                                      {"replay", replay},
                                                      {"nextseed", nextSeedCommand},
                                                      {"level", levelCommand},
                                                      {"validate", validateCommand},
                                                      {"bot",
                                                       [](const auto& args, auto& out, auto& err) {
                                                           quietAnalytics();
                                                           return botCommand(args, out, err);
                                                       }},
                                                      {"randlevel", [](const auto& args, auto& out, auto& err) {
                                                           quietAnalytics();
                                                           return randLevelCommand(args, out, err);
                                                       }}};
    return table;
}

}  // namespace

void quietAnalytics() {
    // If analytics is already initialised, its transport is left as it is, so calling this more
    // than once is harmless.
    if (velmora::external::Analytics::isInitialised()) return;
    // The transport is set before init so that init starts with the dropping transport.
    velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
    velmora::external::Analytics::init("1.0.1");
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err);
    auto it = commands().find(args[0]);
    if (it == commands().end()) return usage(err);
    // The subcommand sees its arguments without its own name.
    const int status = it->second({args.begin() + 1, args.end()}, out, err);
    // A transcript that did not reach its file (a full disk) is a failure,
    // not a success with half the output.
    out.flush();
    // The flush comes first so that buffered output failing to write is caught here and not lost
    // silently.
    if (!out) {
        err << "quillory-sim: cannot write the output\n";
        return 1;
    }
    return status;
}

}  // namespace sim
