/*
 * Registers every sound identifier with an output when built, then plays effects and music at
 * volumes held in a record that is read from the "options" store, repaired and written back. Each
 * started music track sets a deadline that a per-frame check compares with the clock; reaching it
 * stops the track and starts a different random one. Variant and track choices draw from one
 * clock-seeded generator.
 */
#include "velmora/gl/SoundManager.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/Sound.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"
#include "velmora/external/Storage.hpp"

namespace velmora::gl {

using platform::storage::Value;
using velmora::external::Storage;

namespace {

// The game's output: files through the asset library (each loaded once),
// played on the mixer.
class MixerOutput final : public SoundOutput {
    class MixerChannel final : public Channel {
    public:
        explicit MixerChannel(std::shared_ptr<platform::audio::SoundChannel> channel) : channel_(std::move(channel)) {}
        void stop() override {
            if (channel_) channel_->stop();
        }
        // A missing volume plays at full level 1.0.
        void setVolume(std::optional<double> volume) override {
            if (channel_) channel_->setSoundTransform(platform::audio::SoundTransform{volume.value_or(1.0)});
        }

    private:
        std::shared_ptr<platform::audio::SoundChannel> channel_;
    };

    class MixerClip final : public Clip {
    public:
        explicit MixerClip(std::shared_ptr<platform::audio::Sound> sound) : sound_(std::move(sound)) {}
        std::shared_ptr<Channel> play(int loops, std::optional<double> volume) override {
            return std::make_shared<MixerChannel>(
                sound_->play(loops, platform::audio::SoundTransform{volume.value_or(1.0)}));
        }

    private:
        std::shared_ptr<platform::audio::Sound> sound_;
    };

public:
    std::shared_ptr<Clip> load(const std::string& path, bool music) override {
        auto& library = platform::assets::AssetLibrary::shared();
        return std::make_shared<MixerClip>(music ? library.music(path) : library.sound(path));
    }
};

bool isMusicTrack(std::string_view id) {
    // An identifier counts as music when it matches the id of any entry in TRACKS.
    for (const auto& track : SoundManager::TRACKS) {
        if (track.id == id) return true;
    }
    return false;
}

}  // namespace

SoundManager::SoundManager(std::shared_ptr<SoundOutput> output)
    : output_(output ? std::move(output) : std::make_shared<MixerOutput>()) {
    loadDefaultSounds();
    random = std::make_shared<Random>();
    volumes = Storage::readField("options", "volumes", Storage::defaultVolumes());
    // Only a record holds volumes; a stored list or text would read as zeros.
    if (!volumes.isRecord()) volumes = Storage::defaultVolumes();
    // Repair comes before the write so the store gets in-range effect and music volumes; the
    // record is written back even when nothing was repaired.
    repairVolumes();
    storeVolumes();
}

bool SoundManager::repairVolumes() {
    bool repaired = false;
    for (const char* field : {"effect", "music"}) {
        const double volume = volumes.get(field).asNumber();
        // NaN fails both comparisons, so it falls through to the repair like an out-of-range
        // value.
        if (volume >= 0 && volume <= 1) continue;
        // Out of range is clamped like any bad value of the game; a volume
        // that is no number at all has no nearest end and takes its default.
        const double fixed =
            std::isnan(volume) ? Storage::defaultVolumes().get(field).asNumber() : std::clamp(volume, 0.0, 1.0);
        std::ostringstream said;
        said << "Stored record \"options\": the field \"volumes\" holds " << field << " " << volume
             << ", outside 0 to 1; " << fixed << " is used and written back";
        TRACE(said.str());
        volumes[field] = fixed;
        repaired = true;
    }
    return repaired;
}

SoundManager::~SoundManager() = default;

void SoundManager::loadDefaultSounds() {
    for (auto id : SOUND_IDS) addSound(std::string(id));
}

void SoundManager::addSound(const std::string& id, const std::optional<std::string>& name) {
    // Kept under name when given, else under id; registering the same key again replaces the
    // earlier clip.
    sounds[name.value_or(id)] = output_->load("sounds/" + id + ".ogg", isMusicTrack(id));
}

std::optional<double> SoundManager::volumeOf(const std::string& field) const {
    const Value& value = volumes.get(field);
    // A field that is not a number plays with no volume given, which the mixer output turns into
    // full volume.
    if (!value.isNumber()) return std::nullopt;
    return value.asNumber();
}

void SoundManager::playSound(const std::string& name) {
    auto found = sounds.find(name);
    // Every identifier the game plays is registered; anything else is ignored.
    if (found == sounds.end() || !found->second) return;
    found->second->play(0, volumeOf("effect"));
}

int SoundManager::drawVariant(int k) {
    // getFloat lies strictly between 0 and 1, so this gives 1 .. k; with k = 3, a float of 0.6
    // gives floor(2.8) = 2.
    return static_cast<int>(random->getFloat() * k + 1);
}

void SoundManager::playVariant(const std::string& prefix, int k) {
    playSound(prefix + std::to_string(drawVariant(k)));
}

void SoundManager::playDynamicCureSound(int count) {
    // Above 7 picks one of two large variants, 4 to 7 one of four medium, 1 to 3 one of four
    // small; 0 or less plays and draws nothing.
    if (count > 7) {
        playVariant("heal_large", 2);
    } else if (count > 3) {
        playVariant("heal_medium", 4);
    } else if (count >= 1) {
        playVariant("heal_small", 4);
    }
}

void SoundManager::playDynamicSickenSound(int count) {
    if (count <= 0) return;
    static constexpr std::array<const char*, 6> names{"sick_cough1", "sick_cough2", "sick1", "sick2", "sick3", "sick4"};
    playSound(names[drawVariant(6) - 1]);
}

void SoundManager::playDrawSound() {
    playVariant("draw_new_room", 3);
}

void SoundManager::startTrack(int number) {
    const Track& track = TRACKS[number - 1];
    currentMusicTrackNum = number;
    auto found = sounds.find(std::string(track.id));
    if (found != sounds.end() && found->second) {
        currentMusic = found->second->play(1, volumeOf("music"));
    }
    // The next track follows when this one's time is up, whatever scenes
    // come and go (a reset of the tween library included).
    if (!frameListener_.active()) {
        // Installed once, and only while a stage exists; its clock is kept for checkMusicTimer.
        if (auto* stage = platform::display::Stage::current()) {
            clock_ = stage->clock();
            frameListener_ = stage->listen(platform::events::Event::ENTER_FRAME,
                                           [this](platform::events::Event&) { checkMusicTimer(); });
        }
    }
    // The deadline uses the stage's clock when known, else the tween clock, else time 0.
    const auto& clock = clock_ ? clock_ : platform::tween::Tween::clock();
    musicDeadline_ = (clock ? clock->now() : 0.0) + track.seconds;
}

void SoundManager::checkMusicTimer() {
    // Needs both a deadline and the stage clock; runs every frame once the listener is installed.
    if (musicDeadline_ && clock_ && clock_->now() >= *musicDeadline_) onMusicDone();
}

void SoundManager::playMusic() {
    // Once any track has been started this returns at once; onMusicDone does the switching after
    // that.
    if (currentMusic) return;
    startTrack(drawVariant(3));
}

void SoundManager::onMusicDone() {
    int next = drawVariant(3);
    while (currentMusicTrackNum && next == *currentMusicTrackNum) next = drawVariant(3);
    if (currentMusic) currentMusic->stop();
    startTrack(next);
}

void SoundManager::storeVolumes() {
    // The volume record is stored as its text form in the options record, then flushed at once.
    Storage::getData("options")["volumes"] = Storage::objectToString(volumes);
    Storage::flushData("options");
}

void SoundManager::setEffectVolume(double volume) {
    volumes["effect"] = volume;
    storeVolumes();
}

void SoundManager::setMusicVolume(double volume) {
    volumes["music"] = volume;
    storeVolumes();
    // Unlike effects, the playing track takes the new volume at once.
    if (currentMusic) currentMusic->setVolume(volumeOf("music"));
}

double SoundManager::getEffectVolume() const {
    return volumes.get("effect").asNumber();
}

double SoundManager::getMusicVolume() const {
    return volumes.get("music").asNumber();
}

}  // namespace velmora::gl
