#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/Sound.hpp"
#include "platform/audio/SoundMixer.hpp"
#include "platform/services/ServicesFixtures.hpp"

using platform::assets::AssetLibrary;
using platform::audio::SoundMixer;
using quillory_test::servicesData;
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
