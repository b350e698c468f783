#include "platform/audio/SoundMixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/trace/Trace.hpp"

namespace platform::audio {
namespace {

enum class DeviceState { Closed, Open, Silent };

struct Mixer {
    DeviceState state = DeviceState::Closed;
    bool subsystem = false;  // SDL's audio subsystem is up
    std::map<int, std::uint64_t> generations;
};

Mixer& mixer() {
    static Mixer m;
    return m;
}

}  // namespace

bool SoundMixer::open() {
    auto& m = mixer();
    if (m.state != DeviceState::Closed) return m.state == DeviceState::Open;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PLATFORM_TRACE("No audio device (" + trace::reason(SDL_GetError()) + "): playing without sound");
        m.state = DeviceState::Silent;
        return false;
    }
    m.subsystem = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        PLATFORM_TRACE("No audio device (" + trace::reason(Mix_GetError()) + "): playing without sound");
        // The subsystem stays up until close(): shutting it down here waits
        // for SDL's device-watching thread, which looks for the stop only
        // every tenth of a second, and that wait held up every start-up on a
        // machine without sound.
        m.state = DeviceState::Silent;
        return false;
    }
    Mix_AllocateChannels(CHANNELS);
    m.state = DeviceState::Open;
    return true;
}

bool SoundMixer::isSilent() {
    return !open();
}

bool SoundMixer::isOpen() {
    return mixer().state == DeviceState::Open;
}

void SoundMixer::close() {
    auto& m = mixer();
    if (m.state == DeviceState::Open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
    }
    if (m.subsystem) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystem = false;
    }
    m.state = DeviceState::Closed;
}

int SoundMixer::mixerVolume(double volume) {
    if (std::isnan(volume)) {
        PLATFORM_TRACE("Sound volume is not a number; using 0");
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

std::uint64_t SoundMixer::nextGeneration(int channel) {
    return ++mixer().generations[channel];
}

std::uint64_t SoundMixer::generation(int channel) {
    const auto& g = mixer().generations;
    const auto it = g.find(channel);
    return it == g.end() ? 0 : it->second;
}

}  // namespace platform::audio
