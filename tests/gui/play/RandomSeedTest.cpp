/*
 * Checks how RandomSeedRecord::next picks, advances and stores the level seed. With no stored seed
 * it starts from the clock seed, with a valid stored seed it follows the chain by nextRandomSeed,
 * and with a bad value it writes a fresh seed and one trace line. Each test first puts a value in
 * the store, then calls next directly or through a Game scene. It then compares the result with
 * storedSeed or seedOnDisk. The play tests show that the seed advances on a game's first action
 * and on a restart, and not when a game is left before any action.
 */
#include <gtest/gtest.h>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/SeedChain.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

using play_test::PlayStage;
using velmora::external::Storage;
using velmora::gui::scenes::Game;
using velmora::gui::scenes::RandomSeedRecord;

namespace {

// Gives an empty string when the record has no seed field, so no valid seed can compare equal to
// it.
std::string storedSeed() {
    const auto& record = Storage::getData(RandomSeedRecord::RECORD);
    return record.has(RandomSeedRecord::FIELD) ? record.get(RandomSeedRecord::FIELD).asText() : "";
}

// What the next run of the program reads from disk.
std::string seedOnDisk() {
    // Rereads the store as a new program run would, so the check sees what persists and not only
    // what the current run holds.
    game_test::FreshRun::newRunOfStore();
    return storedSeed();
}

class RandomSeedTest : public testing::Test {
protected:
    PlayStage stage;
};

TEST_F(RandomSeedTest, AFirstRunStoresAClockSeedAndUsesItUnchanged) {
    const std::string seed = RandomSeedRecord::next(false);
    EXPECT_TRUE(velmora::gl::isValidRandomSeed(seed));
    EXPECT_EQ(seedOnDisk(), seed);
}

TEST_F(RandomSeedTest, AFirstRunThatAdvancesStoresTheSeedAfterTheClockSeed) {
    const std::string seed = RandomSeedRecord::next(true);
    EXPECT_TRUE(velmora::gl::isValidRandomSeed(seed));
    EXPECT_EQ(seedOnDisk(), seed);
    // One step along the chain from a clock seed of this second.
    EXPECT_EQ(seed, velmora::gl::nextRandomSeed(velmora::gl::clockRandomSeed()));
}

TEST_F(RandomSeedTest, TheChainIsFollowedFromTheStoredSeed) {
    // next(false) returns a valid stored seed unchanged, and next(true) steps it once along the
    // chain and stores the result.
    Storage::getData(RandomSeedRecord::RECORD)[RandomSeedRecord::FIELD] = "ABCDEFGH";
    EXPECT_EQ(RandomSeedRecord::next(false), "ABCDEFGH");
    EXPECT_EQ(RandomSeedRecord::next(true), velmora::gl::nextRandomSeed("ABCDEFGH"));
    EXPECT_EQ(seedOnDisk(), velmora::gl::nextRandomSeed("ABCDEFGH"));
}

TEST_F(RandomSeedTest, AStoredValueThatIsNoSeedIsReplacedWithATrace) {
    // Each value differs from an accepted seed such as "ABCDEFGH" in case, length or one
    // character. Each must give a valid new seed, exactly one trace line, and that seed stored.
    for (const char* bad : {"abcdefgh", "ABCDEFG", "ABCDEFGHI", "ABCD3FGH", ""}) {
        Storage::getData(RandomSeedRecord::RECORD)[RandomSeedRecord::FIELD] = bad;
        game_test::TraceRecorder traces;
        const std::string seed = RandomSeedRecord::next(false);
        EXPECT_TRUE(velmora::gl::isValidRandomSeed(seed)) << bad;
        EXPECT_NE(seed, bad);
        EXPECT_EQ(traces.lines.size(), 1u) << bad;
        EXPECT_EQ(storedSeed(), seed);
    }
    // A number in the field instead of text is replaced as well.
    Storage::getData(RandomSeedRecord::RECORD)[RandomSeedRecord::FIELD] = 12345678;
    EXPECT_TRUE(velmora::gl::isValidRandomSeed(RandomSeedRecord::next(false)));
}

TEST_F(RandomSeedTest, TwoMenuGamesLeftBeforeAnyActionAreTheSameLevel) {
    Storage::getData(RandomSeedRecord::RECORD)[RandomSeedRecord::FIELD] = "QWERTYUI";
    auto first = Game::create(stage.manager.get());
    const std::string firstGrid = first->hospital->getObject()->getGridText();
    EXPECT_EQ(first->hospital->getObject()->getSeed(), "QWERTYUI");
    // Closing the lobby card and going back takes no action, so the second game gets the same
    // stored seed and builds the same grid and description.
    std::static_pointer_cast<velmora::gui::InfoCard>(first->modalObject)->eventClick(nullptr);
    first->back();
    auto second = Game::create(stage.manager.get());
    EXPECT_EQ(second->hospital->getObject()->getSeed(), "QWERTYUI");
    EXPECT_EQ(second->hospital->getObject()->getGridText(), firstGrid);
    EXPECT_EQ(second->hospital->getObject()->getDescription(), first->hospital->getObject()->getDescription());
}

TEST_F(RandomSeedTest, TheFirstActionAdvancesTheSeedOnceAndARestartOnceMore) {
    Storage::getData(RandomSeedRecord::RECORD)[RandomSeedRecord::FIELD] = "ABCDEFGH";
    auto game = Game::create(stage.manager.get());
    stage.manager->addScene(velmora::gui::SceneNames::GAME, game);
    stage.manager->setCurrentScene(velmora::gui::SceneNames::GAME);
    std::static_pointer_cast<velmora::gui::InfoCard>(game->modalObject)->eventClick(nullptr);
    // The first action advances the stored seed once. The second action, five seconds later once
    // the phases have run, leaves it as it is.
    ASSERT_TRUE(game->hospital->getObject()->passAction());
    const std::string once = velmora::gl::nextRandomSeed("ABCDEFGH");
    EXPECT_EQ(storedSeed(), once);
    stage.seconds(5);
    ASSERT_TRUE(game->hospital->getObject()->passAction());
    EXPECT_EQ(storedSeed(), once);
    stage.seconds(5);
    ASSERT_TRUE(game->hospital->getObject()->passAction());
    // With no deaths allowed the game is lost at the next phase and the end card opens. Closing it
    // and restarting steps the seed once more, and the new level is a random one.
    game->hospital->getObject()->getEndCondition().setNumPatsToKill(0);
    stage.seconds(5);
    std::static_pointer_cast<velmora::gui::InfoCard>(game->modalObject)->eventClick(nullptr);
    game->restart();
    EXPECT_EQ(storedSeed(), velmora::gl::nextRandomSeed(once));
    EXPECT_EQ(game->hospital->getObject()->getSeed(), velmora::gl::nextRandomSeed(once));
    EXPECT_EQ(game->hospital->getObject()->getDescription().rfind("Random level with colours:", 0), 0u);
}

}  // namespace
