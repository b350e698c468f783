#pragma once

#include <cstdint>
#include <vector>

namespace platform::audio {

// The one audio device and its mixing channels. Opened on first use; with
// no audio device everything still loads and plays, silently, after one
// message.
class SoundMixer {
public:
    // Effects overlap on this many channels; one more is dropped.
    static constexpr int CHANNELS = 32;

    SoundMixer() = delete;

    // Opens the device once; false in silent mode.
    static bool open();
    static bool isSilent();
    // Open and playing, without trying to open.
    static bool isOpen();
    // Closes the device. Sounds loaded before must be released first.
    static void close();

    // 0..1 to the mixer's 0..128, linearly; NaN counts as 0 and is reported.
    static int mixerVolume(double volume);

    // Each play on a channel (or of music) bumps its generation, so that a
    // channel handle from an earlier play cannot stop a later sound.
    static std::uint64_t nextGeneration(int channel);
    static std::uint64_t generation(int channel);
    // The channel index used for music.
    static constexpr int MUSIC = -1;
};

}  // namespace platform::audio
