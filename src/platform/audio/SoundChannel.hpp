#pragma once

#include <cstdint>

#include "platform/audio/SoundTransform.hpp"

namespace platform::audio {

// One playing sound: an effect on a mixing channel or the music track. A
// channel whose sound has ended, or was never started (no free channel,
// silent mode, a missing file), ignores every call.
class SoundChannel {
public:
    static constexpr int NONE = -2;

    SoundChannel() = default;
    SoundChannel(int channel, std::uint64_t generation, double volume);

    bool isPlaying() const;
    void stop();
    // Takes effect at once.
    void setSoundTransform(const SoundTransform& transform);
    const SoundTransform& soundTransform() const { return transform_; }

private:
    bool isCurrent() const;

    int channel_ = NONE;
    std::uint64_t generation_ = 0;
    SoundTransform transform_;
};

}  // namespace platform::audio
