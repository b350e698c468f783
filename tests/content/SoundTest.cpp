// Checks the shipped sound files themselves: every sound the sound manager
// registers is present and decodes, the effects are short, unclipped and
// peak at one level, the variants of a group really differ, the heals grow
// with their size, and the music tracks last their stated lengths and stay
// below the effects.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// The sound manager's identifiers, in its registration order, without the
// three music tracks.
const std::vector<std::string> kEffects = {
    "build_hallway",  "build_room",     "manual_cure",     "heal_large1",  "heal_large2",
    "heal_medium1",   "heal_medium2",   "heal_medium3",    "heal_medium4", "heal_small1",
    "heal_small2",    "heal_small3",    "heal_small4",     "sick1",        "sick2",
    "sick3",          "sick4",          "sick_cough1",     "sick_cough2",  "draw_new_room1",
    "draw_new_room2", "draw_new_room3", "info_card_popup", "lose_level",   "win_level"};

struct Track {
    std::string id;
    double seconds;
};

// The rotation's fixed lengths; each file must last as long.
const std::vector<Track> kTracks = {{"music", 162.0}, {"music2", 155.0}, {"music3", 157.0}};

// The sound folder: under QUILLORY_ASSETS, else the source tree's, else ./assets.
fs::path soundFolder() {
    if (const char* assets = std::getenv("QUILLORY_ASSETS")) return fs::path(assets) / "sounds";
    if (const char* source = std::getenv("QUILLORY_SOURCE_DIR")) return fs::path(source) / "assets" / "sounds";
    return fs::path("assets") / "sounds";
}

fs::path soundPath(const std::string& id) {
    return soundFolder() / (id + ".ogg");
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

// Decoded samples of one file, converted by the mixer to 16-bit stereo.
struct Decoded {
    std::vector<std::int16_t> samples;

    double seconds() const { return static_cast<double>(samples.size()) / (kRate * kChannels); }

    // The samples from `from` up to `to`, both clamped to the sound. The
    // bounds are worked out once, before any loop: a bound recomputed in the
    // loop condition from a default of SIZE_MAX made GCC warn that the loop
    // would run past the array.
    std::span<const std::int16_t> range(std::size_t from, std::size_t to) const {
        const std::size_t end = std::min(to, samples.size());
        const std::size_t begin = std::min(from, end);
        return std::span<const std::int16_t>(samples).subspan(begin, end - begin);
    }

    double peakDb(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        int peak = 0;
        for (const std::int16_t sample : range(from, to)) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    }

    // Sum of squared samples: how much sound there is in all.
    double energy(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        double sum = 0;
        for (const std::int16_t sample : range(from, to)) {
            const double s = sample / 32768.0;
            sum += s * s;
        }
        return sum;
    }

    double rmsDb(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        to = std::min(to, samples.size());
        if (to <= from) return -200.0;
        return 10.0 * std::log10(std::max(energy(from, to) / static_cast<double>(to - from), 1e-20));
    }

    std::size_t at(double seconds) const { return static_cast<std::size_t>(seconds * kRate) * kChannels; }
};

class SoundFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No sound card needed: decoding only. An explicit choice is kept.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024), 0) << Mix_GetError();
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, kChannels);
    }

    static void TearDownTestSuite() {
        decoded().clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    static std::map<std::string, Decoded>& decoded() {
        static std::map<std::string, Decoded> cache;
        return cache;
    }

    // Decodes a sound once per run; fails the test when it does not load.
    static const Decoded& decode(const std::string& id) {
        auto found = decoded().find(id);
        if (found != decoded().end()) return found->second;
        Decoded result;
        const fs::path path = soundPath(id);
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(Mix_LoadWAV(path.c_str()));
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (chunk) {
            const auto* begin = reinterpret_cast<const std::int16_t*>(chunk->abuf);
            result.samples.assign(begin, begin + chunk->alen / sizeof(std::int16_t));
        }
        return decoded().emplace(id, std::move(result)).first->second;
    }
};

TEST_F(SoundFiles, EveryRegisteredSoundIsPresent) {
    for (const auto& id : kEffects) {
        EXPECT_TRUE(fs::is_regular_file(soundPath(id))) << soundPath(id);
    }
    for (const auto& track : kTracks) {
        EXPECT_TRUE(fs::is_regular_file(soundPath(track.id))) << soundPath(track.id);
    }
}

TEST_F(SoundFiles, FolderHoldsNoSoundNobodyPlays) {
    std::set<std::string> known(kEffects.begin(), kEffects.end());
    for (const auto& track : kTracks) known.insert(track.id);
    for (const auto& entry : fs::directory_iterator(soundFolder())) {
        if (entry.path().extension() == ".ogg") {
            EXPECT_TRUE(known.count(entry.path().stem().string())) << entry.path() << " is not a registered sound";
        }
    }
}

TEST_F(SoundFiles, MusicTracksLastTheirStatedLengths) {
    for (const auto& track : kTracks) {
        SCOPED_TRACE(track.id);
        const fs::path path = soundPath(track.id);
        std::unique_ptr<Mix_Music, MusicDeleter> music(Mix_LoadMUS(path.c_str()));
        ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music.get()), MUS_OGG);
        EXPECT_NEAR(Mix_MusicDuration(music.get()), track.seconds, 0.5);
        EXPECT_NEAR(decode(track.id).seconds(), track.seconds, 0.5);
    }
}

TEST_F(SoundFiles, MusicIsQuieterThanTheEffectsAndFadesOut) {
    double quietestEffectPeak = 0;
    for (const auto& id : kEffects) {
        quietestEffectPeak = std::min(quietestEffectPeak, decode(id).peakDb());
    }
    for (const auto& track : kTracks) {
        SCOPED_TRACE(track.id);
        const Decoded& music = decode(track.id);
        EXPECT_LT(music.peakDb(), quietestEffectPeak);
        // Moderate: clearly audible, well below full scale on average.
        EXPECT_GT(music.rmsDb(), -32.0);
        EXPECT_LT(music.rmsDb(), -18.0);
        // Plays from the start, and the last half second has faded away.
        EXPECT_GT(music.rmsDb(0, music.at(2.0)), -45.0);
        EXPECT_LT(music.rmsDb(music.samples.size() - music.at(0.5)), music.rmsDb() - 20.0);
    }
}

TEST_F(SoundFiles, EffectsAreShortUnclippedAndPeakAtOneLevel) {
    for (const auto& id : kEffects) {
        SCOPED_TRACE(id);
        const Decoded& sound = decode(id);
        EXPECT_GT(sound.seconds(), 0.2);
        EXPECT_LT(sound.seconds(), 1.5);
        // Every effect peaks at -3 dBFS, give or take the encoder's rounding.
        EXPECT_NEAR(sound.peakDb(), -3.0, 0.5);
        // Starts at once and ends in silence, without a click.
        EXPECT_GT(sound.peakDb(0, sound.at(0.05)), -40.0);
        EXPECT_LT(sound.peakDb(sound.samples.size() - sound.at(0.005)), -40.0);
    }
}

TEST_F(SoundFiles, VariantsOfAGroupDiffer) {
    const std::vector<std::vector<std::string>> groups = {
        {"heal_large1", "heal_large2"},
        {"heal_medium1", "heal_medium2", "heal_medium3", "heal_medium4"},
        {"heal_small1", "heal_small2", "heal_small3", "heal_small4"},
        {"sick1", "sick2", "sick3", "sick4", "sick_cough1", "sick_cough2"},
        {"draw_new_room1", "draw_new_room2", "draw_new_room3"}};
    for (const auto& group : groups) {
        for (std::size_t a = 0; a < group.size(); ++a) {
            for (std::size_t b = a + 1; b < group.size(); ++b) {
                const auto& first = decode(group[a]).samples;
                const auto& second = decode(group[b]).samples;
                const std::size_t n = std::min(first.size(), second.size());
                double difference = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const double d = (first[i] - second[i]) / 32768.0;
                    difference += d * d;
                }
                EXPECT_GT(difference, 0.1 * std::min(decode(group[a]).energy(), decode(group[b]).energy()))
                    << group[a] << " and " << group[b] << " sound alike";
            }
        }
    }
}

TEST_F(SoundFiles, BiggerHealsLastLongerAndCarryMoreSound) {
    const auto span = [](const std::vector<std::string>& ids) {
        double shortest = 1e9;
        double longest = 0;
        double least = 1e9;
        double most = 0;
        for (const auto& id : ids) {
            const Decoded& sound = decode(id);
            shortest = std::min(shortest, sound.seconds());
            longest = std::max(longest, sound.seconds());
            least = std::min(least, sound.energy());
            most = std::max(most, sound.energy());
        }
        return std::vector<double>{shortest, longest, least, most};
    };
    const auto small = span({"heal_small1", "heal_small2", "heal_small3", "heal_small4"});
    const auto medium = span({"heal_medium1", "heal_medium2", "heal_medium3", "heal_medium4"});
    const auto large = span({"heal_large1", "heal_large2"});
    EXPECT_LT(small[1], medium[0]);
    EXPECT_LT(medium[1], large[0]);
    EXPECT_LT(small[3], medium[2]);
    EXPECT_LT(medium[3], large[2]);
}

}  // namespace
