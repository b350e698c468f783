#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundChannel.hpp"
#include "platform/audio/SoundTransform.hpp"

struct Mix_Chunk;
struct _Mix_Music;

namespace platform::audio {

// A sound file ready to play: an effect decoded once into memory, or a
// music track decoded from its file's bytes as it plays. A sound that could
// not be loaded plays nothing.
class Sound {
public:
    // Decodes the whole file, an Ogg Vorbis sound of at most
    // EffectDecoder::MAX_SECONDS, into the mixer's format; effects overlap on
    // the mixer's channels. One that cannot be decoded or is refused plays
    // nothing, after one message naming it.
    static std::shared_ptr<Sound> effect(const std::string& bytes, const std::string& name);
    // Streams from the file's bytes, kept for as long as the track lives;
    // there is one music track at a time and a new one replaces the old.
    static std::shared_ptr<Sound> music(std::string bytes, const std::string& name);
    // A sound that plays nothing.
    static std::shared_ptr<Sound> none();

    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays `loops` times (0 and 1 both play once). When every channel is
    // busy the effect is dropped and the channel returned is not playing.
    std::shared_ptr<SoundChannel> play(int loops = 0, SoundTransform transform = {});

    bool isMusic() const { return music_ != nullptr; }
    bool isLoaded() const { return chunk_ != nullptr || music_ != nullptr; }

    Sound() = default;

private:
    Mix_Chunk* chunk_ = nullptr;
    // What chunk_ plays, in the mixer's format, freed after it.
    std::vector<std::uint8_t> samples_;
    _Mix_Music* music_ = nullptr;
    // What music_ streams from, freed after it.
    std::string musicBytes_;
};

}  // namespace platform::audio
