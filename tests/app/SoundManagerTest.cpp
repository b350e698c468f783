/*
 * Checks the sound manager against a recording sound output: which clips it registers, how it
 * reads, repairs and writes back the "volumes" entry of the "options" store, which variant each
 * dynamic sound picks, and how music tracks follow one another on the stage clock. Each test
 * builds its manager through the fixture, which hands it a new recording output and then inspects
 * the loads and plays recorded there. Expected random variants are predicted from a copy of the
 * manager's shared generator taken before the call, so prediction and draw use the same number.
 * Store checks call FreshRun::newRunOfStore between writing and reading.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "gui/GameTestSupport.hpp"
#include "velmora/gl/SoundManager.hpp"

using game_test::FreshRun;
using game_test::RecordingSoundOutput;
using platform::storage::Value;
using velmora::external::Storage;
using velmora::gl::Random;
using velmora::gl::SoundManager;

namespace {

// The FreshRun member gives the music tests the stage clock and driver they step; output always
// refers to the recording of the most recently built manager.
class SoundManagerTest : public testing::Test {
protected:
    // Each call makes a new recording output, so loads and plays start empty; a test that builds a
    // second manager no longer sees the first one's recording through output.
    std::unique_ptr<SoundManager> makeManager() {
        output = std::make_shared<RecordingSoundOutput>();
        return std::make_unique<SoundManager>(output);
    }

    // What the manager's generator will draw next, k variants.
    static int nextVariant(int k) {
        // Copying leaves the shared generator untouched, so this predicts the manager's next draw
        // without using it up; with k = 4 and a draw of 0.6, 0.6 * 4 + 1 = 3.4 truncates to
        // variant 3.
        Random copy = *SoundManager::random;
        return static_cast<int>(copy.getFloat() * k + 1);
    }

    // Writes the text straight into the options record, around the manager, so the next
    // makeManager reads it as the stored volumes.
    static void storeVolumesText(const std::string& text) { Storage::getData("options")["volumes"] = text; }

    FreshRun run;
    std::shared_ptr<RecordingSoundOutput> output;
};

}  // namespace

TEST_F(SoundManagerTest, RegistersEverySoundInOrder) {
    auto manager = makeManager();
    // 28 clips in SOUND_IDS order: indices 0 to 24 are effects and 25 to 27 the three music tracks
    // that NoTrackFollowsItself cycles through.
    ASSERT_EQ(output->loads.size(), 28u);
    for (std::size_t i = 0; i < output->loads.size(); ++i) {
        EXPECT_EQ(output->loads[i].path, "sounds/" + std::string(SoundManager::SOUND_IDS[i]) + ".ogg");
        EXPECT_EQ(output->loads[i].music, i >= 25) << output->loads[i].path;
    }
    EXPECT_EQ(output->loads.front().path, "sounds/build_hallway.ogg");
    EXPECT_EQ(output->loads[24].path, "sounds/win_level.ogg");
    EXPECT_EQ(SoundManager::sounds.size(), 28u);
    // Registering only loads; nothing plays and no track is current until playMusic.
    EXPECT_TRUE(output->plays.empty());
    EXPECT_FALSE(manager->currentMusic);
    EXPECT_FALSE(manager->currentMusicTrackNum);
}

TEST_F(SoundManagerTest, FirstStartStoresDefaultVolumes) {
    auto manager = makeManager();
    // With nothing stored, both volumes come up at the 0.5 default.
    EXPECT_DOUBLE_EQ(manager->getEffectVolume(), 0.5);
    EXPECT_DOUBLE_EQ(manager->getMusicVolume(), 0.5);
    const Value stored = Storage::getData("options").get("volumes");
    ASSERT_TRUE(stored.isText());
    // The stored text, parsed back, equals the in-memory record, so store and manager hold the
    // same values.
    EXPECT_EQ(Storage::stringToObject(stored.asText(), Value()), manager->volumes);
    // Flushed: the next run reads it back from disk.
    FreshRun::newRunOfStore();
    EXPECT_EQ(Storage::getData("options").get("volumes"), stored);
}

TEST_F(SoundManagerTest, StoredVolumesAreReadAndBadOnesReplaced) {
    struct Case {
        const char* name;
        std::string stored;
        double effect;
        double music;
    };
    Value quiet = Value::record();
    quiet.set("effect", 0.1);
    quiet.set("music", 0.9);
    Value list = Value::list();
    list.push(0.1);
    // Only text that parses to a record keeps its values; broken text, a list and a bare number
    // each fall back to 0.5 for both.
    const Case cases[] = {
        {"a stored record", Storage::objectToString(quiet), 0.1, 0.9},
        {"not serializer text", "{{{not json", 0.5, 0.5},
        {"a list, not a record", Storage::objectToString(list), 0.5, 0.5},
        {"a plain number", "0.25", 0.5, 0.5},
    };
    for (const auto& c : cases) {
        // A fresh store per case keeps the previous case's write-back from being read here.
        FreshRun::newRunOfStore();
        storeVolumesText(c.stored);
        auto manager = makeManager();
        EXPECT_DOUBLE_EQ(manager->getEffectVolume(), c.effect) << c.name;
        EXPECT_DOUBLE_EQ(manager->getMusicVolume(), c.music) << c.name;
        // Written back at once, repaired when it was bad.
        Value back = Storage::stringToObject(Storage::getData("options").get("volumes").asText(), Value());
        EXPECT_EQ(back, manager->volumes) << c.name;
    }
}

TEST_F(SoundManagerTest, AStoredVolumesRecordMissingAFieldGivesWayToTheDefaults) {
    Value onlyEffect = Value::record();
    onlyEffect.set("effect", 0.3);
    storeVolumesText(Storage::objectToString(onlyEffect));
    game_test::TraceRecorder trace;
    auto manager = makeManager();
    // A record lacking one field is replaced whole, not merged: even the stored effect of 0.3
    // gives way to 0.5, and the defaults are written back.
    EXPECT_DOUBLE_EQ(manager->getEffectVolume(), 0.5);
    EXPECT_DOUBLE_EQ(manager->getMusicVolume(), 0.5);
    EXPECT_TRUE(trace.contains("\"volumes\" is damaged")) << testing::PrintToString(trace.lines);
    EXPECT_EQ(Storage::getData("options").get("volumes").asText(), Storage::objectToString(Storage::defaultVolumes()));
}

TEST_F(SoundManagerTest, StoredVolumesOutsideTheSlidersRangeAreRepairedNamedAndWrittenBack) {
    struct Case {
        double effect;
        double music;
        // After the repair.
        double effectRead;
        double musicRead;
        const char* named;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite values outside 0 to 1 clamp to the nearer end (-5 to 0, 2 to 1, -1e300 to 0), and so
    // do infinities; NaN has no nearer end and falls back to the 0.5 default. The named text is
    // how the trace prints the bad field, so -1e300 shows as "-1e+300".
    const Case cases[] = {
        {-5, 0.7, 0, 0.7, "effect -5"},
        {0.2, 2, 0.2, 1, "music 2"},
        {nan, 0.7, 0.5, 0.7, "effect nan"},
        {0.2, -1e300, 0.2, 0, "music -1e+300"},
        {-inf, inf, 0, 1, "effect -inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        FreshRun::newRunOfStore();
        storeVolumesText(Storage::objectToString(Value::record({{"effect", c.effect}, {"music", c.music}})));
        game_test::TraceRecorder trace;
        auto manager = makeManager();
        EXPECT_DOUBLE_EQ(manager->getEffectVolume(), c.effectRead);
        EXPECT_DOUBLE_EQ(manager->getMusicVolume(), c.musicRead);
        EXPECT_TRUE(trace.contains("\"volumes\"")) << testing::PrintToString(trace.lines);
        EXPECT_TRUE(trace.contains(c.named)) << testing::PrintToString(trace.lines);
        // On disk for the next run, which has nothing more to repair.
        FreshRun::newRunOfStore();
        const Value back = Storage::stringToObject(Storage::getData("options").get("volumes").asText(), Value());
        EXPECT_DOUBLE_EQ(back.get("effect").asNumber(), c.effectRead);
        EXPECT_DOUBLE_EQ(back.get("music").asNumber(), c.musicRead);
        // A second manager on the repaired store must trace nothing, which shows that the
        // written-back values were already in range.
        game_test::TraceRecorder quiet;
        makeManager();
        EXPECT_TRUE(quiet.lines.empty()) << testing::PrintToString(quiet.lines);
    }
    // The ends of the range are sound.
    FreshRun::newRunOfStore();
    // 0 and 1 themselves pass without a trace, so the accepted range includes both ends.
    storeVolumesText(Storage::objectToString(Value::record({{"effect", 0.0}, {"music", 1.0}})));
    game_test::TraceRecorder trace;
    makeManager();
    EXPECT_TRUE(trace.lines.empty()) << testing::PrintToString(trace.lines);
}

TEST_F(SoundManagerTest, AMissingVolumeFieldReadsZeroButPlaysAtFullVolume) {
    Value onlyEffect = Value::record();
    onlyEffect.set("effect", 0.3);
    auto manager = makeManager();
    // Stored volumes always hold both fields now; a record set in the
    // program may still lack one.
    manager->volumes = onlyEffect;
    // A missing music field reads as 0, yet playMusic below passes no volume at all to the output,
    // while the effect's 0.3 is passed on.
    EXPECT_DOUBLE_EQ(manager->getMusicVolume(), 0);
    manager->playMusic();
    ASSERT_EQ(output->plays.size(), 1u);
    EXPECT_FALSE(output->plays[0].volume.has_value());
    manager->playSound("build_room");
    EXPECT_EQ(output->plays[1].volume, 0.3);
}

TEST_F(SoundManagerTest, CureSoundFollowsTheCount) {
    auto manager = makeManager();
    struct Case {
        int count;
        std::string prefix;
        int variants;
    };
    // Counts of 0 or below play nothing; 1 to 3 pick among four small heals, 4 to 7 among four
    // medium ones, and 8 or more among two large ones.
    const Case cases[] = {{0, "", 0},
                          {-2, "", 0},
                          {1, "heal_small", 4},
                          {2, "heal_small", 4},
                          {3, "heal_small", 4},
                          {4, "heal_medium", 4},
                          {7, "heal_medium", 4},
                          {8, "heal_large", 2},
                          {100, "heal_large", 2}};
    for (const auto& c : cases) {
        output->plays.clear();
        // An unchanged seed afterwards shows that the generator was not drawn from.
        const auto seedBefore = SoundManager::random->getSeed();
        // The prediction must come before the call, which advances the shared generator.
        const int expected = c.variants ? nextVariant(c.variants) : 0;
        manager->playDynamicCureSound(c.count);
        if (c.variants == 0) {
            EXPECT_TRUE(output->plays.empty()) << c.count;
            // Nothing is drawn either.
            EXPECT_EQ(SoundManager::random->getSeed(), seedBefore) << c.count;
            continue;
        }
        ASSERT_EQ(output->plays.size(), 1u) << c.count;
        EXPECT_EQ(output->playedIds()[0], c.prefix + std::to_string(expected)) << c.count;
        // Effects play with 0 loops, while music plays with 1 in the tests below.
        EXPECT_EQ(output->plays[0].loops, 0);
        EXPECT_EQ(output->plays[0].volume, 0.5);
    }
}

TEST_F(SoundManagerTest, SickenSoundIgnoresTheCount) {
    auto manager = makeManager();
    manager->playDynamicSickenSound(0);
    manager->playDynamicSickenSound(-1);
    EXPECT_TRUE(output->plays.empty());
    // Variants 1 and 2 are coughs and 3 to 6 plain sick sounds; any positive count, 1 or 50, uses
    // the same six.
    const char* byVariant[] = {"sick_cough1", "sick_cough2", "sick1", "sick2", "sick3", "sick4"};
    for (int count : {1, 50}) {
        output->plays.clear();
        const int v = nextVariant(6);
        manager->playDynamicSickenSound(count);
        ASSERT_EQ(output->plays.size(), 1u);
        EXPECT_EQ(output->playedIds()[0], byVariant[v - 1]);
    }
}

TEST_F(SoundManagerTest, EveryVariantComesUp) {
    auto manager = makeManager();
    // 400 rounds make a missed variant very unlikely; the size check of 13 (4 heals, 6 sick, 3
    // draws) rules out any id beyond those listed.
    for (int i = 0; i < 400; ++i) {
        manager->playDynamicCureSound(2);
        manager->playDynamicSickenSound(3);
        manager->playDrawSound();
    }
    const auto ids = output->playedIds();
    std::set<std::string> seen(ids.begin(), ids.end());
    for (const char* id : {"heal_small1", "heal_small2", "heal_small3", "heal_small4", "sick_cough1", "sick_cough2",
                           "sick1", "sick2", "sick3", "sick4", "draw_new_room1", "draw_new_room2", "draw_new_room3"}) {
        EXPECT_TRUE(seen.count(id)) << id;
    }
    EXPECT_EQ(seen.size(), 13u);
}

TEST_F(SoundManagerTest, SecondPlayMusicDoesNothing) {
    auto manager = makeManager();
    // Predicts which of the three tracks the first playMusic draws.
    const int track = nextVariant(3);
    manager->playMusic();
    ASSERT_EQ(output->plays.size(), 1u);
    EXPECT_EQ(output->playedIds()[0], std::string(SoundManager::TRACKS[track - 1].id));
    EXPECT_EQ(output->plays[0].loops, 1);
    EXPECT_EQ(output->plays[0].volume, 0.5);
    EXPECT_EQ(manager->currentMusicTrackNum, track);
    // currentMusic holds the channel returned by that play, which the second call must leave in
    // place.
    EXPECT_EQ(manager->currentMusic, output->plays[0].channel);

    manager->playMusic();
    EXPECT_EQ(output->plays.size(), 1u);
    EXPECT_EQ(manager->currentMusic, output->plays[0].channel);
}

TEST_F(SoundManagerTest, TheNextTrackStartsWhenTheTimeIsUp) {
    auto manager = makeManager();
    manager->playMusic();
    const int first = *manager->currentMusicTrackNum;
    const double length = SoundManager::TRACKS[first - 1].seconds;
    // Steps 30 frames at a time until within 0.05 s of the track's length; step(0.0) runs the due
    // work without moving time, and three more frames cross the end.
    const double start = run.stage->clock()->now();
    while (run.stage->clock()->now() - start < length - 0.05) run.frames(30);
    run.driver->step(0.0);
    EXPECT_EQ(output->plays.size(), 1u) << "still the first track just before its end";
    run.frames(3);
    ASSERT_EQ(output->plays.size(), 2u);
    EXPECT_TRUE(output->plays[0].channel->stopped);
    EXPECT_FALSE(output->plays[1].channel->stopped);
    EXPECT_NE(*manager->currentMusicTrackNum, first);
    EXPECT_EQ(manager->currentMusic, output->plays[1].channel);
    EXPECT_EQ(output->plays[1].loops, 1);
}

TEST_F(SoundManagerTest, NoTrackFollowsItself) {
    auto manager = makeManager();
    manager->playMusic();
    // Each step(170) is expected to end the current track and start exactly one other, so 60 steps
    // add 60 plays to the first: 61.
    for (int i = 0; i < 60; ++i) run.driver->step(170);
    ASSERT_EQ(output->plays.size(), 61u);
    const auto ids = output->playedIds();
    std::set<std::string> seen;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        // Consecutive plays differ and each replaced channel was stopped; the follow-ons still
        // reach all three tracks.
        EXPECT_NE(ids[i], ids[i - 1]) << i;
        EXPECT_TRUE(output->plays[i - 1].channel->stopped);
        seen.insert(ids[i]);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SoundManagerTest, MusicGoesOnAfterEveryTweenIsReset) {
    auto manager = makeManager();
    manager->playMusic();
    // Leaving a game stops every tween and timer of the program.
    platform::tween::Tween::reset();
    // The track change still comes after a reset and again after a second reset, so the
    // end-of-track schedule is not lost with the tweens.
    run.driver->step(170);
    EXPECT_EQ(output->plays.size(), 2u);
    platform::tween::Tween::reset();
    run.driver->step(170);
    EXPECT_EQ(output->plays.size(), 3u);
}

TEST_F(SoundManagerTest, VolumeChangesAreStoredAndReachOnlyTheMusicAtOnce) {
    auto manager = makeManager();
    manager->playMusic();
    manager->playSound("win_level");
    auto effect = output->plays.back().channel;

    // A music change reaches the playing music channel at once, as one volume change; an effect
    // change leaves already playing effects alone and applies only to later plays.
    manager->setMusicVolume(0.2);
    EXPECT_DOUBLE_EQ(manager->getMusicVolume(), 0.2);
    ASSERT_EQ(output->plays[0].channel->volumeChanges.size(), 1u);
    EXPECT_EQ(output->plays[0].channel->volumeChanges[0], 0.2);

    manager->setEffectVolume(0.2);
    EXPECT_TRUE(effect->volumeChanges.empty());
    manager->playSound("lose_level");
    EXPECT_EQ(output->plays.back().volume, 0.2);

    // Both changes are read back after a new run of the store.
    FreshRun::newRunOfStore();
    Value stored = Storage::stringToObject(Storage::getData("options").get("volumes").asText(), Value());
    EXPECT_DOUBLE_EQ(stored.get("effect").asNumber(), 0.2);
    EXPECT_DOUBLE_EQ(stored.get("music").asNumber(), 0.2);
}

TEST_F(SoundManagerTest, MusicVolumeBeforeAnyTrackIsOnlyStored) {
    auto manager = makeManager();
    // With no track yet, the value is only stored and becomes the first play's volume.
    manager->setMusicVolume(0.7);
    EXPECT_DOUBLE_EQ(manager->getMusicVolume(), 0.7);
    manager->playMusic();
    EXPECT_EQ(output->plays[0].volume, 0.7);
}

TEST_F(SoundManagerTest, UnknownIdentifiersAreIgnored) {
    auto manager = makeManager();
    // An unknown id records no play.
    manager->playSound("no_such_sound");
    EXPECT_TRUE(output->plays.empty());
}
