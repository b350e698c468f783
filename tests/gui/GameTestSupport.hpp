#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/HeadlessDriver.hpp"
#include "platform/display/Stage.hpp"
#include "platform/services/ScopedDataHome.hpp"
#include "platform/storage/SharedObject.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/SoundOutput.hpp"

namespace game_test {

// Stands in for the mixer: remembers every file loaded and every sound
// played, and what happened to each channel afterwards.
class RecordingSoundOutput : public velmora::gl::SoundOutput {
public:
    struct RecordingChannel : Channel {
        bool stopped = false;
        std::vector<std::optional<double>> volumeChanges;
        void stop() override { stopped = true; }
        void setVolume(std::optional<double> volume) override { volumeChanges.push_back(volume); }
    };

    struct Play {
        std::string path;
        int loops = 0;
        std::optional<double> volume;
        std::shared_ptr<RecordingChannel> channel;
    };

    struct Load {
        std::string path;
        bool music = false;
    };

    class RecordingClip : public Clip {
    public:
        RecordingClip(RecordingSoundOutput* output, std::string path) : output_(output), path_(std::move(path)) {}
        std::shared_ptr<Channel> play(int loops, std::optional<double> volume) override {
            auto channel = std::make_shared<RecordingChannel>();
            output_->plays.push_back({path_, loops, volume, channel});
            return channel;
        }

    private:
        RecordingSoundOutput* output_;
        std::string path_;
    };

    std::shared_ptr<Clip> load(const std::string& path, bool music) override {
        loads.push_back({path, music});
        return std::make_shared<RecordingClip>(this, path);
    }

    // The identifier of a played file: "sounds/heal_small2.ogg" gives "heal_small2".
    static std::string idOf(const std::string& path) {
        auto start = path.find('/') + 1;
        return path.substr(start, path.rfind('.') - start);
    }
    std::vector<std::string> playedIds() const {
        std::vector<std::string> ids;
        for (const auto& p : plays) ids.push_back(idOf(p.path));
        return ids;
    }

    std::vector<Load> loads;
    std::vector<Play> plays;
};

// Collects trace lines for the life of the object.
class TraceRecorder {
public:
    TraceRecorder() {
        previous_ = velmora::setTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceRecorder() { velmora::setTraceSink(previous_); }
    bool contains(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    velmora::TraceSink previous_;
};

// A fresh run: an empty store, no reporter, no main sprite, no tweens, and a
// headless driver of the given stage size whose clock only moves when a
// test steps it.
class FreshRun {
public:
    explicit FreshRun(int width = 1200, int height = 900) {
        forget();
        driver = std::make_unique<platform::app::HeadlessDriver>(width, height);
        stage = driver->stagePtr();
    }
    ~FreshRun() {
        forget();
        stage.reset();
        driver.reset();
    }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;

    // Steps whole frames of 1/30 s.
    void frames(int count) {
        for (int i = 0; i < count; ++i) driver->step();
    }
    void seconds(double s) { frames(static_cast<int>(s * 30.0 + 0.5)); }

    // Forget the open records, as a new run of the program would.
    static void newRunOfStore() {
        velmora::external::Storage::objectCache.clear();
        platform::storage::SharedObject::closeAll();
    }

    quillory_test::ScopedDataHome home;
    std::unique_ptr<platform::app::HeadlessDriver> driver;
    std::shared_ptr<platform::display::Stage> stage;

private:
    static void forget() {
        platform::tween::Tween::reset();
        velmora::VelmoraMain::instance.reset();
        velmora::VelmoraMain::soundManager.reset();
        velmora::external::Analytics::shutdown();
        velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
        newRunOfStore();
    }
};

}  // namespace game_test
