/*
 * Ties a handle to one play on an SDL_mixer channel or on the music track. Each call first checks
 * that the handle is current: the device is open and the channel's generation still equals the one
 * taken when this play started. Once a later play on the same channel moves the generation on,
 * this handle leaves that sound alone.
 */
#include "platform/audio/SoundChannel.hpp"

#include <SDL_mixer.h>

#include "platform/audio/SoundMixer.hpp"

namespace platform::audio {

SoundChannel::SoundChannel(int channel, std::uint64_t generation, double volume)
    : channel_(channel), generation_(generation), transform_{volume} {}

bool SoundChannel::isCurrent() const {
    return channel_ != NONE && SoundMixer::isOpen() && SoundMixer::generation(channel_) == generation_;
}

bool SoundChannel::isPlaying() const {
    if (!isCurrent()) return false;
    return channel_ == SoundMixer::MUSIC ? Mix_PlayingMusic() != 0 : Mix_Playing(channel_) != 0;
}

void SoundChannel::stop() {
    if (!isPlaying()) return;
    if (channel_ == SoundMixer::MUSIC) {
        Mix_HaltMusic();
    } else {
        Mix_HaltChannel(channel_);
    }
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    // The transform is stored even when the handle is stale, so soundTransform() reports the last
    // value set.
    transform_ = transform;
    if (!isCurrent()) return;
    const int volume = SoundMixer::mixerVolume(transform.volume);
    if (channel_ == SoundMixer::MUSIC) {
        Mix_VolumeMusic(volume);
    } else {
        Mix_Volume(channel_, volume);
    }
}

}  // namespace platform::audio
