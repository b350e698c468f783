#pragma once

#include <memory>
#include <optional>
#include <string>

namespace velmora::gl {

// Where the sound manager's sounds come from and where they play: the asset
// library and the mixer in the game, a recorder in tests. A volume of none
// means the platform's default (full).
class SoundOutput {
public:
    // One playing sound.
    class Channel {
    public:
        virtual ~Channel() = default;
        virtual void stop() = 0;
        // Takes effect at once.
        virtual void setVolume(std::optional<double> volume) = 0;
    };

    // One loaded sound file.
    class Clip {
    public:
        virtual ~Clip() = default;
        // Plays from the start; never null.
        virtual std::shared_ptr<Channel> play(int loops, std::optional<double> volume) = 0;
    };

    virtual ~SoundOutput() = default;
    // Loads a file by its asset path; a music track is streamed as it plays.
    // Never null: a file that cannot be loaded plays nothing.
    virtual std::shared_ptr<Clip> load(const std::string& path, bool music) = 0;
};

}  // namespace velmora::gl
