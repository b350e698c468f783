#pragma once

namespace platform::audio {

// How loud a sound plays: 0 silent to 1 full; values outside are clamped.
struct SoundTransform {
    double volume = 1;
};

}  // namespace platform::audio
