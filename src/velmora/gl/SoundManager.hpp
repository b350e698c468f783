#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/events/ListenerHandle.hpp"
#include "platform/storage/Value.hpp"
#include "platform/tween/FrameClock.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/SoundOutput.hpp"

namespace velmora::gl {

// The game's sound effects, its background music and the two volumes.
// The main sprite makes the one instance at start-up. Effects are played by
// identifier; cure, sicken and draw sounds pick a variant from the manager's
// own clock-seeded generator, so sound never changes a game. Music rotates
// through three tracks, each followed by one of the other two when its
// length has passed. The volumes live in the stored record "options".
//
// The rotation's timer runs on the frame clock inside the manager, not in
// the tween library: leaving a game resets every tween and timer, and the
// music must still go on to its next track after that.
class SoundManager {
public:
    // The identifiers, in the order they are registered; each is the file
    // "sounds/" + identifier + ".ogg".
    static constexpr std::array<std::string_view, 28> SOUND_IDS{
        "build_hallway", "build_room",     "manual_cure",    "heal_large1",    "heal_large2",     "heal_medium1",
        "heal_medium2",  "heal_medium3",   "heal_medium4",   "heal_small1",    "heal_small2",     "heal_small3",
        "heal_small4",   "sick1",          "sick2",          "sick3",          "sick4",           "sick_cough1",
        "sick_cough2",   "draw_new_room1", "draw_new_room2", "draw_new_room3", "info_card_popup", "lose_level",
        "win_level",     "music",          "music2",         "music3"};

    struct Track {
        std::string_view id;
        double seconds;
    };
    // Tracks 1 to 3 and their lengths.
    static constexpr std::array<Track, 3> TRACKS{{{"music", 162}, {"music2", 155}, {"music3", 157}}};

    // With no output given, sounds load through the asset library and play
    // on the mixer.
    explicit SoundManager(std::shared_ptr<SoundOutput> output = nullptr);
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    virtual void loadDefaultSounds();
    virtual void addSound(const std::string& id, const std::optional<std::string>& name = std::nullopt);
    virtual void playSound(const std::string& name);
    virtual void playDynamicCureSound(int count);
    virtual void playDynamicSickenSound(int count);
    virtual void playDrawSound();
    virtual void playMusic();
    virtual void onMusicDone();
    virtual void setEffectVolume(double volume);
    virtual void setMusicVolume(double volume);
    virtual double getEffectVolume() const;
    virtual double getMusicVolume() const;

    // Registered sounds by identifier.
    static inline std::map<std::string, std::shared_ptr<SoundOutput::Clip>> sounds;
    // Picks every variant and track; clock-seeded by the constructor.
    static inline std::shared_ptr<Random> random;

    // {effect, music}, each 0 to 1.
    platform::storage::Value volumes;
    std::shared_ptr<SoundOutput::Channel> currentMusic;
    std::optional<int> currentMusicTrackNum;

    // When the current track's time is up, on the frame clock; none while
    // no track is held.
    std::optional<double> musicDeadline() const { return musicDeadline_; }

private:
    // A variant number 1 .. k.
    int drawVariant(int k);
    void playVariant(const std::string& prefix, int k);
    // The stored volume of a field, or none (platform default) when absent.
    std::optional<double> volumeOf(const std::string& field) const;
    void startTrack(int number);
    void storeVolumes();
    // Brings stored volumes back into 0 to 1, with a trace line for each
    // one changed; true when any was.
    bool repairVolumes();
    void checkMusicTimer();

    std::shared_ptr<SoundOutput> output_;
    std::optional<double> musicDeadline_;
    // The frame clock of the stage whose frames drive the rotation.
    std::shared_ptr<platform::tween::FrameClock> clock_;
    platform::events::ListenerHandle frameListener_;
};

}  // namespace velmora::gl
