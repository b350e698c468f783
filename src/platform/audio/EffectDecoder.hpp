#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

// How the mixer's device takes its samples: frames a second, SDL's sample
// format (AUDIO_S16SYS, ...) and channels a frame.
struct SampleFormat {
    int rate = 0;
    std::uint16_t format = 0;
    int channels = 0;
};

// Decodes a sound effect, an Ogg Vorbis file held in memory, whole into the
// mixer's own sample format, bounded by what it decodes to and not only by
// its bytes: a file of 750 KB can hold ten minutes of silence, 100 MB once
// decoded. A sound that lasts longer than the bound is refused before it is
// decoded when it says so (the position of its last page), and as soon as the
// frames decoded pass the bound when that was a lie, so the memory it takes
// stays near what the bound's length takes on the device.
class EffectDecoder {
public:
    // The longest effect the game plays. Every shipped effect is a jingle, a
    // cough or a chime of 0.45 to 1.45 seconds (win_level.ogg and
    // lose_level.ogg are the longest); a whole fanfare for the end of a
    // level would last a few seconds more. Twenty seconds is over ten times
    // the longest, and costs 3.5 MB on a 44.1 kHz stereo device of 16-bit
    // samples, so the 25 effects together stay under 90 MB whatever they
    // hold.
    static constexpr int MAX_SECONDS = 20;
    // What an effect may be made of: mono or stereo, at most 48 kHz. The
    // time decoding takes grows with frames a second and channels as well
    // as with length; the device plays two channels at 44.1 kHz, so nothing
    // beyond these is heard anyway.
    static constexpr int MAX_CHANNELS = 2;
    static constexpr long MAX_RATE = 48000;

    struct Result {
        // The effect in the device's format; empty when it is refused.
        std::vector<std::uint8_t> samples;
        // Why it is refused, as words that follow the file's name ("is not
        // an Ogg Vorbis sound", "is refused: it lasts more than 20 seconds
        // ..."); empty when it is not.
        std::string problem;
        // The most bytes of decoded sound held at any moment while decoding,
        // both buffers counted while one grows into the other.
        std::size_t peakBytes = 0;

        bool ok() const { return problem.empty(); }
    };

    EffectDecoder() = delete;

    // The effect that `bytes` hold, converted to `device`, refused when it
    // lasts more than `maxSeconds`.
    static Result decode(std::string_view bytes, const SampleFormat& device, int maxSeconds = MAX_SECONDS);
};

}  // namespace platform::audio
