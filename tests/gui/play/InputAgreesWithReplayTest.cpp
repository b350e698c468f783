// A whole random game played with the pointer passes through the same model
// states, phase by phase, as the command-line replay of the same actions
// (its transcript is kept in tests/data/replay).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "gui/play/PointerScript.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

using play_test::modelState;
using play_test::PlayStage;
using play_test::transcriptState;
using velmora::gui::InfoCard;
using velmora::gui::scenes::Game;

namespace {

// Falls back to the working directory when QUILLORY_SOURCE_DIR is unset, so the data is then found
// only from the source root.
std::string dataPath(const std::string& name) {
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/data/replay/" + name;
}

// A missing or unreadable file gives an empty vector rather than an error, and only the transcript
// is asserted non-empty.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class InputAgreesWithReplayTest : public testing::Test {
protected:
    PlayStage stage;
    std::shared_ptr<Game> game;
    std::unique_ptr<play_test::PointerScript> player;
};

TEST_F(InputAgreesWithReplayTest, AWholeRandomGameByPointerFollowsTheReplay) {
    const auto transcript = lines(dataPath("random_QWERTYUI.jsonl"));
    const auto script = lines(dataPath("random.txt"));
    ASSERT_FALSE(transcript.empty());
    // Stores the seed named in the transcript's file name before the scene is created.
    velmora::external::Storage::getData(
        velmora::gui::scenes::RandomSeedRecord::RECORD)[velmora::gui::scenes::RandomSeedRecord::FIELD] = "QWERTYUI";
    game = Game::create(stage.manager.get());
    stage.manager->addScene(velmora::gui::SceneNames::GAME, game);
    stage.manager->setCurrentScene(velmora::gui::SceneNames::GAME);
    stage.seconds(0.5);
    std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
    stage.seconds(0.5);
    player = std::make_unique<play_test::PointerScript>(stage, *game);

    // at indexes the next transcript line to match, and follow advances it. The first line must be
    // the init state.
    std::size_t at = 0;
    ASSERT_NE(transcript[at].find("\"step\":\"init\""), std::string::npos);
    EXPECT_EQ(modelState(*game), transcriptState(transcript[at++]));
    for (const auto& line : script) {
        // Blank lines and lines starting with '#' are skipped. Once every transcript line is used,
        // the rest of the script is ignored.
        if (line.empty() || line[0] == '#') continue;
        if (at >= transcript.size()) break;
        if (game->modalObject) std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
        player->follow(line, transcript, at);
        // A fatal assertion inside follow only returns from follow, so the test stops here and
        // names the script line.
        ASSERT_FALSE(HasFatalFailure()) << line;
    }
    // Every transcript state must have been reached, so a script that ends early leaves at short
    // of the size.
    EXPECT_EQ(at, transcript.size());
}

}  // namespace
