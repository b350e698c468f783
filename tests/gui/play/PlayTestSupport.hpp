/*
 * Scaffolding for play-scene tests. PlayStage boots a fresh run, installs a counting sound manager
 * and recording analytics, and shows a game scene through the scene manager. FixedGame swaps level
 * generation for a small fixed layout and counts the hooks the scene calls on it. A test builds a
 * PlayStage and calls start, optionally with a hook that edits the game before init. It then
 * drives the scene with design-area pointer calls, keys and time steps. Finally it reads back
 * logged sounds, analytics hits and the FixedGame counters.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/GameTestSupport.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "platform/tween/TweenGroup.hpp"
#include "velmora/external/AnalyticsTransport.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/scenes/Game.hpp"
#include "velmora/gui/scenes/LevelScene.hpp"

namespace play_test {

using velmora::gl::DiseaseType;
using velmora::gl::RoomPlacement;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;

// Counts what the play scene asks of the sound manager, besides playing it.
class CountingSoundManager : public velmora::gl::SoundManager {
public:
    using SoundManager::SoundManager;
    // Each override records the request and then calls the base manager, so the sound still plays.
    void playSound(const std::string& name) override {
        sounds.push_back(name);
        SoundManager::playSound(name);
    }
    void playDynamicCureSound(int count) override {
        cureCounts.push_back(count);
        SoundManager::playDynamicCureSound(count);
    }
    void playDynamicSickenSound(int count) override {
        sickenCounts.push_back(count);
        SoundManager::playDynamicSickenSound(count);
    }
    // Draw sounds are logged under the name "draw", so count("draw") counts them with the named
    // sounds.
    void playDrawSound() override {
        sounds.push_back("draw");
        SoundManager::playDrawSound();
    }
    // Number of logged plays of name. Dynamic cure and sicken sounds are kept apart, as their
    // counts, in cureCounts and sickenCounts.
    int count(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    std::vector<std::string> sounds;
    std::vector<int> cureCounts;
    std::vector<int> sickenCounts;
};

// The play scene on a small fixed level instead of a generated one: a seed
// given by the test, a ward of each of two colours joined to the lobby by
// hallways, a booster, an obstruction, and a hand dealt from those colours.
class FixedGame : public velmora::gui::scenes::Game {
public:
    explicit FixedGame(velmora::gui::SceneManager* manager) : Game(manager) {}

    // Ignores newSeed and returns seed every time, logging each request in seedRequests.
    std::string generateSeed(bool newSeed) override {
        seedRequests.push_back(newSeed);
        return seed;
    }

    void generateLevel() override {
        auto& model = *hospital->getObject();
        // Takes one number from the model's random source before any layout, so levelDraws shows
        // the random state each generation began with.
        levelDraws.push_back(model.getRandom().getRandInt());
        // A customLevel hook replaces everything below, including the hand, queue generator, kill
        // number and description.
        if (customLevel) {
            customLevel(*this);
            return;
        }
        // Wards at (3, 2) and (3, 3), a capacity booster at (2, 3) and a Room(true) at (0, 0), the
        // obstruction the class comment names.
        std::vector<RoomPlacement> rooms{
            {3, 2, std::make_shared<velmora::gl::rooms::Ward>(DiseaseType::RED)},
            {3, 3, std::make_shared<velmora::gl::rooms::Ward>(DiseaseType::GREEN)},
            {2, 3, std::make_shared<velmora::gl::rooms::Booster>(BoostType::CAPACITY, BoostShape::ROW)},
            {0, 0, std::make_shared<velmora::gl::Room>(true)},
        };
        model.roomSetup(-1, -1, &rooms);
        auto hand = tableau->getObject();
        // The hand and the patient queue both draw red and green with equal weight.
        hand->setGenerator(velmora::gl::TableauGenerator::create(
            std::map<DiseaseType, double>{{DiseaseType::RED, 1}, {DiseaseType::GREEN, 1}}));
        hand->init(velmora::gl::Tableau::DEFAULT_SIZE);
        model.getPatientQueue().setGenerator(velmora::gl::PatientGenerator::create(
            std::map<DiseaseType, double>{{DiseaseType::RED, 1}, {DiseaseType::GREEN, 1}}, 3));
        // killNumber and description are read here, so a test sets them before generation, as in
        // the hook passed to start.
        model.getEndCondition().setNumPatsToKill(killNumber);
        model.setDescription(description);
    }

    // Counters for hooks the scene calls: restarts, cards closed and action phases entered.
    void restarted() override { ++restarts; }
    void infoCardClicked() override { ++cardsClosed; }
    void inActionPhase() override { ++actionPhases; }

    std::string seed = "PLAYTEST";
    std::string description = "A fixed level for tests.";
    int killNumber = 10;
    std::function<void(FixedGame&)> customLevel;
    std::vector<bool> seedRequests;
    std::vector<int> levelDraws;
    int restarts = 0;
    int cardsClosed = 0;
    int actionPhases = 0;
};

// A level-file scene as the card sees it.
class FixedLevelGame : public FixedGame, public velmora::gui::scenes::LevelScene {
public:
    using FixedGame::FixedGame;
    // skippable steers the skip choice the card reads, and skips counts skip calls.
    bool isSkippable() const override { return skippable; }
    void skip() override { ++skips; }
    bool skippable = true;
    int skips = 0;
};

// A fresh run with the main sprite, a counting sound manager and recorded
// analytics, and a play scene shown through the scene manager. Positions
// given to the helpers are design-area coordinates.
class PlayStage {
public:
    // The analytics transport is set before VelmoraMain::main runs, so hits sent from then on are
    // recorded.
    PlayStage() {
        velmora::external::Analytics::setTransport(analytics);
        velmora::VelmoraMain::main(std::make_shared<game_test::RecordingSoundOutput>());
        // VelmoraMain::soundManager is then replaced by a CountingSoundManager with its own
        // recording output.
        sounds = std::make_shared<CountingSoundManager>(std::make_shared<game_test::RecordingSoundOutput>());
        velmora::VelmoraMain::soundManager = sounds;
        const auto font = velmora::gui::Resources::getFont();
        const auto& known = run.driver->textEngine()->families();
        // The game font is added to the text engine only when it has a file and its family is not
        // already known.
        if (!font->file.empty() && std::find(known.begin(), known.end(), font->fontName) == known.end())
            run.driver->textEngine()->addFontFile(font->file.string());
        manager = velmora::VelmoraMain::instance->manager;
        // The period is one value for the whole program: another test may
        // have left its own behind.
        velmora::gui::GuiHospital::setPhasePeriod(velmora::gui::GuiHospital::DEFAULT_PHASE_PERIOD);
    }

    template <typename T = FixedGame>
    std::shared_ptr<T> start(std::function<void(T&)> before = nullptr) {
        auto game = std::make_shared<T>(manager.get());
        if (before) before(*game);
        game->init(velmora::gui::scenes::Game::RANDOM_TYPE, false);
        manager->addScene(velmora::gui::SceneNames::GAME, game);
        manager->setCurrentScene(velmora::gui::SceneNames::GAME);
        run.seconds(0.5);
        return game;
    }

    // Design-area points become driver points by adding 600 and 450, so the cure icon at (355,
    // 120) is pressed at (955, 570).
    void click(double x, double y) { run.driver->click(x + 600, y + 450); }
    void press(double x, double y) { run.driver->mouseDown(x + 600, y + 450); }
    void move(double x, double y) { run.driver->mouseMove(x + 600, y + 450); }
    void release(double x, double y) { run.driver->mouseUp(x + 600, y + 450); }
    // Key code 27 is Escape.
    void escape() { run.driver->pressKey(27); }
    void frames(int n) { run.frames(n); }
    void seconds(double s) { run.seconds(s); }

    // Counts recorded analytics hits whose action equals the given name.
    int reports(const std::string& action) const {
        int n = 0;
        for (const auto& hit : analytics->hits) n += hit.action == action;
        return n;
    }

    // run is declared first, so it is built before analytics and before the constructor body uses
    // its driver.
    game_test::FreshRun run;
    std::shared_ptr<velmora::external::RecordingAnalyticsTransport> analytics =
        std::make_shared<velmora::external::RecordingAnalyticsTransport>();
    std::shared_ptr<CountingSoundManager> sounds;
    std::shared_ptr<velmora::gui::SceneManager> manager;
};

}  // namespace play_test
