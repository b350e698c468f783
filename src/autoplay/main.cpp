// quillory-autoplay: plays tutorials to their end through the real map and
// level scene, headless, and writes each run's gestures as a plan.
//
//   quillory-autoplay [--assets DIR] [--level-set FILE] [--plans DIR] [--pictures DIR] [--probes] FILE...
//
// FILE is a tutorial as the level-set file names it (levels/intro/...). The
// assets default to QUILLORY_ASSETS or ./assets, the level set to
// levels/level_select.xml in them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "autoplay/TutorialAutoplayer.hpp"
#include "platform/files/CappedRead.hpp"
#include "platform/trace/Trace.hpp"
#include "velmora/gl/levels/ContentSize.hpp"

namespace {

int usage() {
    std::cerr << "usage: quillory-autoplay [--assets DIR] [--level-set FILE] [--plans DIR] [--pictures DIR] [--probes] "
                 "FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = "assets";
    if (const char* env = std::getenv("QUILLORY_ASSETS"); env && *env) assets = env;
    std::optional<std::filesystem::path> levelSet;
    std::optional<std::filesystem::path> plans;
    std::optional<std::filesystem::path> pictures;
    bool probes = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--assets" && hasValue) {
            assets = argv[++i];
        } else if (arg == "--level-set" && hasValue) {
            levelSet = argv[++i];
        } else if (arg == "--plans" && hasValue) {
            plans = argv[++i];
        } else if (arg == "--pictures" && hasValue) {
            pictures = argv[++i];
        } else if (arg == "--probes") {
            probes = true;
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usage();
    // The assets must be found by the game's own library as well (fonts, art).
    ::setenv("QUILLORY_ASSETS", std::filesystem::absolute(assets).c_str(), 1);
    if (!levelSet) levelSet = assets / "levels" / "level_select.xml";
    // Read as the game reads it: capped, and never waiting on a FIFO.
    platform::files::Refusal refusal;
    auto text = platform::files::readCapped(*levelSet, velmora::gl::levels::MAX_LEVEL_SET_BYTES, refusal);
    if (!text) {
        std::cerr << platform::trace::placePath(levelSet->string())
                  << ": cannot read the level-set file: " << refusal.reason << "\n";
        return 1;
    }
    for (const auto& folder : {plans, pictures}) {
        if (!folder) continue;
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        if (error) {
            std::cerr << platform::trace::placePath(folder->string()) << ": " << error.message() << "\n";
            return 1;
        }
    }

    autoplay::TutorialAutoplayer player(assets, std::move(*text));
    player.setProbes(probes);
    int failures = 0;
    for (const auto& file : files) {
        if (pictures) {
            // One folder a tutorial, named as its plan.
            auto folder = *pictures / autoplay::TutorialAutoplayer::planName(file);
            folder.replace_extension();
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            player.setPictures(folder);
        }
        const auto failure = player.play(file);
        if (plans) {
            const auto path = *plans / autoplay::TutorialAutoplayer::planName(file);
            std::ofstream out(path);
            for (const auto& line : player.plan()) out << line << "\n";
            if (!out) {
                std::cerr << platform::trace::placePath(path.string()) << ": cannot write the plan\n";
                ++failures;
            }
        }
        if (failure) {
            std::cerr << *failure << "\n";
            ++failures;
        } else {
            std::cout << platform::trace::placePath(file) << ": won\n";
        }
    }
    return failures == 0 ? 0 : 1;
}
