// The game, the content check and the tutorial autoplayer judge every text
// alike: a message that the game refuses is refused by the check with the
// game's own words, and the autoplayer's click on its button launches
// nothing and quotes the map's popup with them; one the game takes passes
// the check's loader and plays through.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "autoplay/TutorialAutoplayer.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "sim/Validate.hpp"
#include "velmora/gui/scenes/LevelLaunch.hpp"

namespace {

namespace fs = std::filesystem;
using test_data::dataPath;
using test_data::readFile;

const std::string FILE_UNDER_TEST = "levels/intro/tutorial_fundamental-1.xml";
const std::string FIRST_MESSAGE = "Patients wait in the **queue**.";

std::string lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "\n" : "") + line;
    return out;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The valid content set with the tour tutorial in the first tutorial's
// place, its first message replaced.
class TourContent {
public:
    TourContent() : root(fs::temp_directory_path() / ("quillory-text-agreement-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::copy(dataPath("content/valid"), root, fs::copy_options::recursive);
        tour = readFile(dataPath("levels/tut/tutorial_tour.xml"));
    }
    ~TourContent() { fs::remove_all(root); }

    void setFirstMessage(const std::string& text) const {
        std::string level = tour;
        level.replace(level.find(FIRST_MESSAGE), FIRST_MESSAGE.size(), text);
        std::ofstream(root / FILE_UNDER_TEST, std::ios::binary) << level;
    }

    fs::path root;
    std::string tour;
};

TEST(TextAgreementTest, TheGameTheCheckAndTheAutoplayerJudgeEveryTextAlike) {
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"a short message", FIRST_MESSAGE, true},
        {"25 lines", lines("A line of the panel.", 25), true},
        {"a long word", std::string(400, 'x'), true},
        {"26 lines", lines("A line of the panel.", 26), false},
        {"500 lines of x", lines("x", 500), false},
        // Drawn smaller in the panel, as far as they must be.
        {"1000 emoji", repeat("\xF0\x9F\x98\x80", 1000), true},
        {"one 1000-letter word", std::string(1000, 'x'), true},
        {"1001 letters", std::string(1001, 'i'), false},
    };
    const TourContent content;
    const std::string set = readFile((content.root / "levels/level_select.xml").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content.setFirstMessage(c.text);

        platform::assets::AssetLibrary assets(content.root);
        std::string refusal;
        const bool loads = velmora::gui::scenes::LevelLaunch::read(FILE_UNDER_TEST, refusal, assets).has_value();
        EXPECT_EQ(loads, c.loads) << refusal.substr(0, 200);

        bool checkRefuses = false;
        for (const auto& problem : sim::validateContent(content.root)) {
            const std::string line = problem.text();
            if (line.rfind(FILE_UNDER_TEST + ": line ", 0) != 0) continue;
            const bool isRefusal = line.find("characters, more than") != std::string::npos ||
                                   line.find("lines of the message panel") != std::string::npos;
            if (!isRefusal) continue;
            checkRefuses = true;
            EXPECT_EQ(line, refusal);
        }
        EXPECT_EQ(checkRefuses, !loads);

        autoplay::TutorialAutoplayer player(content.root, set);
        const auto failure = player.play(FILE_UNDER_TEST);
        if (loads) {
            EXPECT_FALSE(failure) << *failure;
        } else {
            ASSERT_TRUE(failure);
            EXPECT_EQ(*failure, FILE_UNDER_TEST + ": turn 0: a click on its button does not launch it: " + refusal);
        }
    }
}

}  // namespace
