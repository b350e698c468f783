#include "platform/audio/Sound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "platform/audio/EffectDecoder.hpp"
#include "platform/audio/SoundMixer.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::audio {

std::shared_ptr<Sound> Sound::none() {
    return std::make_shared<Sound>();
}

std::shared_ptr<Sound> Sound::effect(const std::string& bytes, const std::string& name) {
    auto sound = none();
    if (!SoundMixer::open()) return sound;
    const auto mixerReason = [] { return trace::reason(Mix_GetError()); };
    SampleFormat device;
    if (Mix_QuerySpec(&device.rate, &device.format, &device.channels) == 0) {
        PLATFORM_TRACE("Sound " + trace::quotePath(name) + " cannot be decoded: " + mixerReason());
        return sound;
    }
    // Decoded by us, not by the mixer, which would take whatever the file
    // holds: a few hundred kilobytes can hold a hundred megabytes of sound.
    auto decoded = EffectDecoder::decode(bytes, device);
    if (!decoded.ok()) {
        PLATFORM_TRACE("Sound " + trace::quotePath(name) + " " + decoded.problem);
        return sound;
    }
    sound->samples_ = std::move(decoded.samples);
    // The chunk plays from the sound's own samples and leaves them to it.
    sound->chunk_ = Mix_QuickLoad_RAW(sound->samples_.data(), static_cast<Uint32>(sound->samples_.size()));
    if (!sound->chunk_) {
        PLATFORM_TRACE("Sound " + trace::quotePath(name) + " cannot be played: " + mixerReason());
        sound->samples_ = {};
    }
    return sound;
}

std::shared_ptr<Sound> Sound::music(std::string bytes, const std::string& name) {
    auto sound = none();
    if (!SoundMixer::open()) return sound;
    // The mixer reads the track as it plays: its bytes stay with the sound,
    // and are freed only after the track (see the destructor).
    sound->musicBytes_ = std::move(bytes);
    SDL_RWops* source = SDL_RWFromConstMem(sound->musicBytes_.data(), static_cast<int>(sound->musicBytes_.size()));
    sound->music_ = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!sound->music_) {
        PLATFORM_TRACE("Music " + trace::quotePath(name) + " cannot be decoded: " + trace::reason(Mix_GetError()));
        sound->musicBytes_ = std::string();
    }
    return sound;
}

Sound::~Sound() {
    // Safe after the device closed too: the mixer then has no channels left.
    if (chunk_) Mix_FreeChunk(chunk_);  // halts the channels playing it
    if (music_) Mix_FreeMusic(music_);
    // samples_ and musicBytes_ go after this body, once the mixer has let go
    // of them.
}

std::shared_ptr<SoundChannel> Sound::play(int loops, SoundTransform transform) {
    const int times = std::max(loops, 1);
    const int volume = SoundMixer::mixerVolume(transform.volume);
    if (music_) {
        // Halting first also keeps a fading track from blocking the call.
        Mix_HaltMusic();
        const auto generation = SoundMixer::nextGeneration(SoundMixer::MUSIC);
        Mix_VolumeMusic(volume);
        if (Mix_PlayMusic(music_, times) != 0) return std::make_shared<SoundChannel>();
        return std::make_shared<SoundChannel>(SoundMixer::MUSIC, generation, transform.volume);
    }
    if (!chunk_) return std::make_shared<SoundChannel>();
    // The volume is set before the channel starts, so no sample plays louder.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return std::make_shared<SoundChannel>();
    const auto generation = SoundMixer::nextGeneration(channel);
    Mix_Volume(channel, volume);
    if (Mix_PlayChannel(channel, chunk_, times - 1) < 0) return std::make_shared<SoundChannel>();
    return std::make_shared<SoundChannel>(channel, generation, transform.volume);
}

}  // namespace platform::audio
