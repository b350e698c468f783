#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/EffectDecoder.hpp"
#include "platform/audio/Sound.hpp"
#include "platform/audio/SoundMixer.hpp"
#include "platform/services/ServicesFixtures.hpp"
#include "platform/services/TraceCapture.hpp"
#include "platform/services/VorbisFixtures.hpp"

using platform::assets::AssetLibrary;
using platform::audio::EffectDecoder;
using platform::audio::SampleFormat;
using platform::audio::SoundMixer;
using quillory_test::encodeVorbis;
using quillory_test::servicesData;
using quillory_test::TraceCapture;
using namespace std::chrono_literals;

namespace {

// The loudest sample the mixer has produced since the last reset, read
// from the mixed stream itself.
std::atomic<int> loudest{0};

void capturePeak(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = loudest.load();
    for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    loudest = peak;
}

bool waitUntilSilent(const platform::audio::SoundChannel& channel) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (channel.isPlaying()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        // Tests run with SDL's dummy driver: a device that mixes and plays
        // nowhere. Never a real device, whatever the caller left set.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!SoundMixer::open()) GTEST_SKIP() << "no audio driver at all";
    }
    AssetLibrary library{servicesData()};
};

}  // namespace

TEST_F(SoundTest, HalfVolumeMixesMeasurablyQuieter) {
    auto tone = library.sound("sounds/tone.ogg");
    ASSERT_TRUE(tone->isLoaded());
    Mix_SetPostMix(capturePeak, nullptr);
    std::vector<int> peaks;
    for (double volume : {1.0, 0.5}) {
        loudest = 0;
        auto channel = tone->play(0, {volume});
        ASSERT_TRUE(channel->isPlaying());
        ASSERT_TRUE(waitUntilSilent(*channel));
        std::this_thread::sleep_for(50ms);  // the last buffer reaches the post-mix too
        peaks.push_back(loudest);
    }
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_GT(peaks[0], 10000);
    EXPECT_NEAR(static_cast<double>(peaks[1]) / peaks[0], 0.5, 0.1) << peaks[0] << " " << peaks[1];
}

TEST_F(SoundTest, EffectsBeyondTheChannelsAreDropped) {
    auto tone = library.sound("sounds/tone.ogg");
    std::vector<std::shared_ptr<platform::audio::SoundChannel>> channels;
    for (int i = 0; i < SoundMixer::CHANNELS; ++i) {
        channels.push_back(tone->play(1000, {0.1}));
        EXPECT_TRUE(channels.back()->isPlaying()) << i;
    }
    auto extra = tone->play(0, {1.0});
    EXPECT_FALSE(extra->isPlaying());
    extra->stop();  // harmless
    channels[3]->stop();
    EXPECT_FALSE(channels[3]->isPlaying());
    EXPECT_TRUE(channels[4]->isPlaying());
    // The freed channel takes the next effect; the old handle cannot stop it.
    auto next = tone->play(1000, {0.1});
    EXPECT_TRUE(next->isPlaying());
    channels[3]->stop();
    EXPECT_TRUE(next->isPlaying());
    for (auto& c : channels) c->stop();
    next->stop();
}

TEST_F(SoundTest, OneMusicTrackAtATimeWithLiveVolume) {
    auto track = library.music("sounds/track.ogg");
    ASSERT_TRUE(track->isMusic());
    auto first = track->play(1, {0.5});
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    first->setSoundTransform({0.25});
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    auto second = track->play(1, {1.0});
    EXPECT_FALSE(first->isPlaying()) << "a new track replaces the old one";
    first->stop();
    EXPECT_TRUE(second->isPlaying());
    second->stop();
    EXPECT_FALSE(second->isPlaying());
    EXPECT_EQ(library.music("sounds/track.ogg"), track);
}

TEST_F(SoundTest, MissingOrBrokenSoundsSayWhichAndPlayNothing) {
    testing::internal::CaptureStderr();
    auto missing = library.sound("sounds/nothing-here.ogg");
    auto broken = library.sound("sounds/broken.ogg");
    auto noMusic = library.music("sounds/no-track.ogg");
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("sounds/nothing-here.ogg"), std::string::npos) << message;
    EXPECT_NE(message.find("broken.ogg"), std::string::npos) << message;
    EXPECT_NE(message.find("sounds/no-track.ogg"), std::string::npos) << message;
    for (const auto& sound : {missing, broken, noMusic}) {
        EXPECT_FALSE(sound->isLoaded());
        auto channel = sound->play(0, {1.0});
        EXPECT_FALSE(channel->isPlaying());
        channel->setSoundTransform({0.5});
        channel->stop();
    }
    EXPECT_EQ(library.sound("sounds/nothing-here.ogg"), missing) << "not looked up again";
}

TEST(SoundMixer, VolumesAreClampedLinearly) {
    const std::vector<std::pair<double, int>> cases = {{0.0, 0},
                                                       {1.0, 128},
                                                       {0.5, 64},
                                                       {0.25, 32},
                                                       {-3.0, 0},
                                                       {7.0, 128},
                                                       {std::numeric_limits<double>::infinity(), 128},
                                                       {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& [volume, expected] : cases) EXPECT_EQ(SoundMixer::mixerVolume(volume), expected) << volume;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SoundMixer::mixerVolume(std::nan("")), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(SoundMixer, WithoutADeviceEverythingLoadsAndPlaysSilently) {
    SoundMixer::close();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    {
        AssetLibrary library(servicesData());
        auto tone = library.sound("sounds/tone.ogg");
        auto track = library.music("sounds/track.ogg");
        auto missing = library.sound("sounds/missing.ogg");
        for (const auto& sound : {tone, track, missing}) {
            auto channel = sound->play(0, {1.0});
            EXPECT_FALSE(channel->isPlaying());
            channel->setSoundTransform({0.3});
            channel->stop();
        }
    }
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(SoundMixer::isSilent());
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;  // no device, missing file
    EXPECT_NE(message.find("sounds/missing.ogg"), std::string::npos) << message;
    SoundMixer::close();
    if (old) {
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

namespace {

// The device the mixer opens: two channels of 16-bit samples at 44.1 kHz.
const SampleFormat stereo44k{44100, AUDIO_S16SYS, 2};
constexpr std::size_t STEREO_FRAME_BYTES = 4;

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch asset folder of sound files written by the test.
struct ScratchSounds {
    ScratchSounds() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-sounds-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "sounds");
    }
    ~ScratchSounds() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / "sounds" / name, std::ios::binary) << bytes;
    }
    std::filesystem::path root;
};

// A WAV file of `frames` frames of mono 16-bit silence at 44.1 kHz.
std::string wavFile(std::uint32_t frames) {
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
        return out;
    };
    const std::uint32_t data = frames * 2;
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) +
           le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(random());
    return out;
}

}  // namespace

// Effects are decoded by us now, not by the mixer: every shipped effect, and
// the fixture at 22.05 kHz that the device's 44.1 kHz makes resampled, comes
// out as the mixer's own decoding gives it, the same length and nearly the
// same samples, so it plays as before.
TEST_F(SoundTest, EveryShippedEffectDecodesAsTheMixerDecodesIt) {
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "QUILLORY_SOURCE_DIR is not set";
    SampleFormat device;
    ASSERT_NE(Mix_QuerySpec(&device.rate, &device.format, &device.channels), 0);
    ASSERT_EQ(device.format, AUDIO_S16SYS) << "the comparison reads 16-bit samples";
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(device.channels);

    std::vector<std::filesystem::path> effects = {servicesData() / "sounds" / "tone.ogg"};
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "assets" / "sounds")) {
        const auto name = entry.path().filename().string();
        if (entry.path().extension() == ".ogg" && name.rfind("music", 0) != 0) effects.push_back(entry.path());
    }
    ASSERT_GE(effects.size(), 20u);
    for (const auto& path : effects) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = fileBytes(path);
        const auto ours = EffectDecoder::decode(bytes, device);
        ASSERT_TRUE(ours.ok()) << ours.problem;
        Mix_Chunk* theirs = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        ASSERT_NE(theirs, nullptr) << Mix_GetError();
        const std::size_t theirBytes = theirs->alen;
        const auto* a = reinterpret_cast<const Sint16*>(ours.samples.data());
        const auto* b = reinterpret_cast<const Sint16*>(theirs->abuf);
        EXPECT_EQ(ours.samples.size() % frameBytes, 0u);
        const double ourFrames = static_cast<double>(ours.samples.size() / frameBytes);
        const double theirFrames = static_cast<double>(theirBytes / frameBytes);
        EXPECT_NEAR(ourFrames, theirFrames, 4.0);
        // Over the length both have: the difference is a hundredth of the
        // sound at most, and the sound is no silence.
        const std::size_t samples = std::min(ours.samples.size(), theirBytes) / 2;
        double signal = 0;
        double difference = 0;
        for (std::size_t i = 0; i < samples; ++i) {
            signal += static_cast<double>(b[i]) * b[i];
            difference += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        }
        EXPECT_GT(std::sqrt(signal / static_cast<double>(samples)), 100.0);
        EXPECT_LE(std::sqrt(difference / signal), 0.01);
        Mix_FreeChunk(theirs);
    }
}

// The bound at a small size and several rates: a sound of exactly the
// bound's frames is taken whole, one frame more is refused.
TEST(EffectDecoder, OneFramePastTheBoundIsRefusedAtEveryRate) {
    struct Case {
        int seconds;
        long rate;
        int channels;
    };
    const Case cases[] = {{1, 44100, 1}, {1, 22050, 1}, {1, 48000, 2}, {2, 8000, 1}, {1, 11025, 2}};
    for (const auto& c : cases) {
        const long bound = c.seconds * c.rate;
        for (const long frames : {bound, bound + 1}) {
            SCOPED_TRACE(std::to_string(frames) + " frames at " + std::to_string(c.rate) + " Hz, " +
                         std::to_string(c.channels) + " channels");
            const auto result = EffectDecoder::decode(
                encodeVorbis(frames, c.channels, c.rate, quillory_test::tone(c.rate)), stereo44k, c.seconds);
            if (frames == bound) {
                ASSERT_TRUE(result.ok()) << result.problem;
                // The resampler keeps back a few dozen frames at the end, as
                // the mixer's own does.
                const double expected = static_cast<double>(frames) * 44100 / static_cast<double>(c.rate);
                EXPECT_NEAR(static_cast<double>(result.samples.size() / STEREO_FRAME_BYTES), expected, 64.0);
            } else {
                EXPECT_FALSE(result.ok());
                EXPECT_TRUE(result.samples.empty());
                EXPECT_EQ(result.problem, "is refused: it lasts more than " + std::to_string(c.seconds) +
                                              " seconds, the most an effect may last (it declares " +
                                              (c.seconds == 1 ? "1.00" : "2.00") + " s)");
                EXPECT_EQ(result.peakBytes, 0u) << "refused from what it declares, before decoding";
            }
        }
    }
}

// With the game's own bound, through the asset library: an effect of exactly
// twenty seconds plays, one frame longer is refused in one message naming it.
TEST_F(SoundTest, AnEffectOfTheBoundPlaysAndOneFrameLongerIsRefusedByName) {
    ASSERT_EQ(EffectDecoder::MAX_SECONDS, 20);
    const long bound = 20 * 44100;
    ScratchSounds scratch;
    scratch.write("bound.ogg", encodeVorbis(bound, 1, 44100));
    scratch.write("over.ogg", encodeVorbis(bound + 1, 1, 44100));
    AssetLibrary sounds(scratch.root);
    TraceCapture traces;
    const auto atBound = sounds.sound("sounds/bound.ogg");
    const auto over = sounds.sound("sounds/over.ogg");
    EXPECT_TRUE(atBound->isLoaded());
    EXPECT_FALSE(over->isLoaded());
    auto channel = over->play(0, {1.0});
    EXPECT_FALSE(channel->isPlaying());
    channel = atBound->play(0, {0.0});
    EXPECT_TRUE(channel->isPlaying());
    channel->stop();
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("Sound \"sounds/over.ogg\" is refused: it lasts more than 20 seconds, the most an "
                                   "effect may last (it declares 20.00 s)"),
              std::string::npos)
        << traces.lines[0];
}

// A file whose last page claims a second while it holds a minute: the
// claim lets it past the first check, and the frames counted as they are
// decoded stop it once they pass the bound, with no more memory taken than
// the bound's twenty seconds need on the device (and the second it claimed).
// An honest minute is refused from its claim, with nothing decoded.
TEST(EffectDecoder, AFileThatUnderstatesItsLengthIsStoppedAtTheBound) {
    const long minute = 60 * 44100;
    const std::string honest = encodeVorbis(minute, 1, 44100);
    const std::string understated = quillory_test::withLastGranule(honest, 44100);
    const double boundBytes = 20.0 * 44100 * STEREO_FRAME_BYTES;

    const auto lying = EffectDecoder::decode(understated, stereo44k);
    EXPECT_FALSE(lying.ok());
    EXPECT_EQ(lying.problem,
              "is refused: it lasts more than 20 seconds, the most an effect may last (it declares 1.00 s, and holds "
              "more)");
    EXPECT_TRUE(lying.samples.empty());
    EXPECT_GE(static_cast<double>(lying.peakBytes), boundBytes);
    EXPECT_LE(static_cast<double>(lying.peakBytes), boundBytes * 1.1);

    const auto declared = EffectDecoder::decode(honest, stereo44k);
    EXPECT_EQ(declared.problem,
              "is refused: it lasts more than 20 seconds, the most an effect may last (it declares 60.00 s)");
    EXPECT_EQ(declared.peakBytes, 0u);

    // Under the bound, a file that understates its length still plays what
    // it holds, in the room its length needs.
    const auto shortLie =
        EffectDecoder::decode(quillory_test::withLastGranule(encodeVorbis(5 * 44100, 1, 44100), 4410), stereo44k);
    ASSERT_TRUE(shortLie.ok()) << shortLie.problem;
    EXPECT_GT(shortLie.samples.size(), std::size_t{4 * 44100 * STEREO_FRAME_BYTES});
    EXPECT_LE(static_cast<double>(shortLie.peakBytes), boundBytes * 1.1);
}

// What is no Ogg Vorbis effect, or not one the game plays, is refused in
// one message naming the file and saying why, and plays nothing.
TEST_F(SoundTest, WhatIsNoOggVorbisEffectIsRefusedByName) {
    const std::string tone = encodeVorbis(4410, 1, 44100, quillory_test::tone(44100));
    struct Case {
        const char* file;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"wave.ogg", wavFile(4410), "is not an Ogg Vorbis sound"},
        {"random.ogg", randomBytes(20000, 7), "is not an Ogg Vorbis sound"},
        {"pages-of-noise.ogg", "OggS" + randomBytes(20000, 8), "is not an Ogg Vorbis sound"},
        {"empty.ogg", "", "is not an Ogg Vorbis sound"},
        {"headers-cut.ogg", tone.substr(0, 120), "is not an Ogg Vorbis sound"},
        {"three-channels.ogg", encodeVorbis(4410, 3, 44100), "is refused: it has 3 channels, and an effect at most 2"},
        {"96k.ogg", encodeVorbis(9600, 1, 96000),
         "is refused: it is sampled at 96000 Hz, and an effect at most 48000 Hz"},
        {"mono-then-stereo.ogg", tone + encodeVorbis(4410, 2, 44100, quillory_test::silence, 2),
         "is refused: it changes its channels or sampling rate midway"},
        {"44k-then-22k.ogg", tone + encodeVorbis(2205, 1, 22050, quillory_test::silence, 2),
         "is refused: it changes its channels or sampling rate midway"},
    };
    ScratchSounds scratch;
    for (const auto& c : cases) scratch.write(c.file, c.bytes);
    // Two sections alike are one sound.
    scratch.write("two-sections.ogg", tone + encodeVorbis(4410, 1, 44100, quillory_test::silence, 2));
    AssetLibrary sounds(scratch.root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TraceCapture traces;
        const auto sound = sounds.sound(std::string("sounds/") + c.file);
        EXPECT_FALSE(sound->isLoaded());
        EXPECT_FALSE(sound->play(0, {1.0})->isPlaying());
        ASSERT_EQ(traces.lines.size(), 1u);
        EXPECT_NE(traces.lines[0].find(std::string("Sound \"sounds/") + c.file + "\" " + c.why), std::string::npos)
            << traces.lines[0];
    }
    TraceCapture traces;
    EXPECT_TRUE(sounds.sound("sounds/two-sections.ogg")->isLoaded());
    EXPECT_TRUE(traces.lines.empty());
}
