/*
 * Tests VelmoraMain start-up and its stage-wide duties: the order in which its services come up,
 * the letterbox that scales the 1200 x 900 design onto windows of any size, the F full-screen
 * toggle with its stored "screen" setting, and Escape on the main menu. Each test calls start()
 * for a FreshRun of the window size and a recording sound output, then launch() runs
 * VelmoraMain::main with that output, after which main() reaches the static instance. OrderSpy
 * wraps the recording output to take snapshots of which services already exist at the first load
 * and at each play.
 */
#include <gtest/gtest.h>

#include "gui/GameTestSupport.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"

using game_test::FreshRun;
using game_test::RecordingSoundOutput;
using platform::display::StageDisplayState;
using platform::events::KeyboardEvent;
using platform::geom::Point;
using platform::storage::Value;
using velmora::VelmoraMain;
using velmora::external::Analytics;
using velmora::external::Storage;
using velmora::gui::SceneNames;

namespace {

// The stored screen setting, as the next run would read it from disk.
Value storedScreen() {
    FreshRun::newRunOfStore();
    // The setting is stored as serializer text within the options record, so it is parsed back
    // into a Value before comparing.
    return Storage::stringToObject(Storage::getData("options").get("screen").asText(), Value());
}

// The record every start is expected to write; only fullscreen varies between tests.
Value screen(bool fullscreen) {
    Value v = Value::record();
    v.set("fullscreen", fullscreen);
    v.set("rotate", false);
    return v;
}

class VelmoraMainTest : public testing::Test {
protected:
    // Must come before launch; calling it again, as the table tests do, replaces the run and the
    // recording so each launch starts from a new stage.
    void start(int width = 1200, int height = 900) {
        run = std::make_unique<FreshRun>(width, height);
        sounds = std::make_shared<RecordingSoundOutput>();
    }
    // main() dereferences the static instance unchecked, so it is used only after this.
    void launch() { VelmoraMain::main(sounds); }
    VelmoraMain& main() { return *VelmoraMain::instance; }

    std::unique_ptr<FreshRun> run;
    std::shared_ptr<RecordingSoundOutput> sounds;
};

}  // namespace

// Sees what was already set up when the sounds are loaded and when the
// main menu, built by the scene manager, starts the music.
class OrderSpy : public RecordingSoundOutput {
public:
    struct Seen {
        bool analytics = false;
        bool screenStored = false;
        bool instanceSet = false;
    };
    class SpyClip : public Clip {
    public:
        SpyClip(OrderSpy* spy, std::shared_ptr<Clip> inner) : spy_(spy), inner_(std::move(inner)) {}
        // Takes a snapshot before forwarding to the wrapped clip, one per play.
        std::shared_ptr<Channel> play(int loops, std::optional<double> volume) override {
            spy_->atFirstPlay.push_back(spy_->now());
            return inner_->play(loops, volume);
        }

    private:
        OrderSpy* spy_;
        std::shared_ptr<Clip> inner_;
    };

    // Taken only while loads is empty, that is before the base class records the first load; the
    // {true, true, true} default makes the checks fail if no load happens.
    std::shared_ptr<Clip> load(const std::string& path, bool music) override {
        if (loads.empty()) atFirstLoad = now();
        return std::make_shared<SpyClip>(this, RecordingSoundOutput::load(path, music));
    }
    // The screen counts as stored once "options" holds a non-null "screen" entry.
    Seen now() const {
        return {Analytics::isInitialised(), !Storage::getData("options").get("screen").isNull(),
                VelmoraMain::instance != nullptr};
    }

    Seen atFirstLoad{true, true, true};
    std::vector<Seen> atFirstPlay;
};

TEST_F(VelmoraMainTest, BuildsTheServicesInOrder) {
    start();
    auto spy = std::make_shared<OrderSpy>();
    sounds = spy;
    auto hits = std::make_shared<velmora::external::RecordingAnalyticsTransport>();
    Analytics::setTransport(hits);
    launch();
    // Sounds load before analytics and the screen setting exist; music starts after both, yet
    // still before the instance is set.
    EXPECT_FALSE(spy->atFirstLoad.analytics);
    EXPECT_FALSE(spy->atFirstLoad.screenStored);
    ASSERT_EQ(spy->atFirstPlay.size(), 1u);
    EXPECT_TRUE(spy->atFirstPlay[0].analytics);
    EXPECT_TRUE(spy->atFirstPlay[0].screenStored);
    EXPECT_FALSE(spy->atFirstPlay[0].instanceSet) << "the instance is set once the constructor has returned";

    ASSERT_TRUE(VelmoraMain::instance);
    EXPECT_EQ(main().parent(), run->stage.get());
    ASSERT_EQ(main().numChildren(), 2);
    // The background sits below the scene manager, so the bars are drawn behind the scenes.
    EXPECT_EQ(main().getChildAt(0), main().background);
    EXPECT_EQ(main().getChildAt(1), main().manager);
    EXPECT_FALSE(VelmoraMain::rotate);
    EXPECT_EQ(VelmoraMain::VERSION, "1.0.1");

    ASSERT_TRUE(VelmoraMain::soundManager);
    EXPECT_EQ(sounds->loads.size(), 28u);
    // The main menu, shown by the scene manager's constructor, starts the music.
    ASSERT_TRUE(std::dynamic_pointer_cast<velmora::gui::scenes::MainMenu>(main().manager->getCurrentScene()));
    ASSERT_EQ(sounds->plays.size(), 1u);
    EXPECT_TRUE(VelmoraMain::soundManager->currentMusicTrackNum);

    ASSERT_TRUE(Analytics::isInitialised());
    EXPECT_EQ(Analytics::getInstance().version(), "1.0.1");
    ASSERT_EQ(hits->hits.size(), 1u);
    EXPECT_EQ(hits->hits[0].action, "launch");

    // Every start writes the screen setting back.
    EXPECT_EQ(storedScreen(), screen(false));
    EXPECT_TRUE(run->driver->displayStateRequests().empty());
}

TEST_F(VelmoraMainTest, LetterboxTable) {
    struct Case {
        int width, height;
        double sf, xo, yo;
        Point stagePoint, designPoint;
    };
    // Design 1200 x 900: sf = min(w / 1200, h / 900), xo = (w - 1200 sf) / 2, yo = (h - 900 sf) /
    // 2. At 800 x 900, sf = 2/3 and yo = (900 - 600) / 2 = 150. convertPoint gives (stage -
    // offset) / sf - (600, 450), the origin at the design's centre: at 1600 x 900, (200, 0)
    // becomes (0, 0) - (600, 450) = (-600, -450).
    const Case cases[] = {
        {1600, 900, 1, 200, 0, {200, 0}, {-600, -450}},       {1200, 1200, 1, 0, 150, {600, 600}, {0, 0}},
        {1200, 900, 1, 0, 0, {0, 900}, {-600, 450}},          {2400, 1800, 2, 0, 0, {1200, 900}, {0, 0}},
        {800, 900, 800.0 / 1200, 0, 150, {400, 450}, {0, 0}},
    };
    for (const auto& c : cases) {
        start(c.width, c.height);
        launch();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_DOUBLE_EQ(main().sf, c.sf);
        EXPECT_DOUBLE_EQ(main().xo, c.xo);
        EXPECT_DOUBLE_EQ(main().yo, c.yo);
        EXPECT_DOUBLE_EQ(main().manager->scaleX(), c.sf);
        EXPECT_DOUBLE_EQ(main().manager->scaleY(), c.sf);
        EXPECT_DOUBLE_EQ(main().manager->x(), c.xo);
        EXPECT_DOUBLE_EQ(main().manager->y(), c.yo);
        const Point converted = VelmoraMain::convertPoint(c.stagePoint);
        EXPECT_NEAR(converted.x, c.designPoint.x, 1e-9);
        EXPECT_NEAR(converted.y, c.designPoint.y, 1e-9);
        // The black bars cover the whole stage.
        EXPECT_DOUBLE_EQ(main().background->width(), c.width);
        EXPECT_DOUBLE_EQ(main().background->height(), c.height);
        // The single drawn item is the rectangle filling the whole stage.
        EXPECT_EQ(main().background->graphics().items().size(), 1u);
    }
}

TEST_F(VelmoraMainTest, ConvertPointLeavesItsArgumentAlone) {
    start(1600, 900);
    launch();
    const Point stagePoint{1000, 450};
    const Point converted = VelmoraMain::convertPoint(stagePoint);
    EXPECT_EQ(stagePoint.x, 1000);
    EXPECT_EQ(stagePoint.y, 450);
    EXPECT_DOUBLE_EQ(converted.x, 200);
    EXPECT_DOUBLE_EQ(converted.y, 0);
}

TEST_F(VelmoraMainTest, ResizingRedoesTheLetterboxOnACleanBackground) {
    start(1200, 900);
    launch();
    run->driver->resizeWindow(1600, 900);
    // A resize takes effect on the next frame.
    run->frames(1);
    EXPECT_DOUBLE_EQ(main().xo, 200);
    run->driver->resizeWindow(1200, 1200);
    run->frames(1);
    EXPECT_DOUBLE_EQ(main().xo, 0);
    EXPECT_DOUBLE_EQ(main().yo, 150);
    // One rectangle, the latest, not a pile of them.
    EXPECT_EQ(main().background->graphics().items().size(), 1u);
    EXPECT_DOUBLE_EQ(main().background->width(), 1200);
    EXPECT_DOUBLE_EQ(main().background->height(), 1200);
}

TEST_F(VelmoraMainTest, AWindowWithNoSizeKeepsTheLastLetterbox) {
    start(1600, 900);
    launch();
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 700}, std::pair{900, 0}}) {
        run->driver->resizeWindow(w, h);
        run->frames(1);
        // A zero width or height changes nothing, which also keeps sf from reaching 0 and
        // convertPoint from dividing by it.
        EXPECT_DOUBLE_EQ(main().sf, 1);
        EXPECT_DOUBLE_EQ(main().xo, 200);
        EXPECT_DOUBLE_EQ(main().yo, 0);
        EXPECT_DOUBLE_EQ(main().background->width(), 1600);
        EXPECT_TRUE(std::isfinite(VelmoraMain::convertPoint({100, 100}).x));
    }
    run->driver->resizeWindow(1200, 1200);
    run->frames(1);
    EXPECT_DOUBLE_EQ(main().yo, 150);
}

TEST_F(VelmoraMainTest, FTogglesFullScreenAndStoresIt) {
    start(1600, 900);
    launch();
    run->driver->pressKey(KeyboardEvent::F);
    EXPECT_EQ(run->stage->displayState(), StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(storedScreen(), screen(true));
    run->frames(1);
    // The driver's screen is 1920 x 1080.
    EXPECT_EQ(run->stage->stageWidth(), 1920);
    // min(1920 / 1200, 1080 / 900) = 1.2, and xo = (1920 - 1440) / 2 = 240.
    EXPECT_DOUBLE_EQ(main().sf, 1.2);
    EXPECT_DOUBLE_EQ(main().xo, 240);

    // Modifiers are not looked at.
    run->stage->keyDown(KeyboardEvent::F, true, true, true);
    run->stage->keyUp(KeyboardEvent::F, true, true, true);
    EXPECT_EQ(run->stage->displayState(), StageDisplayState::NORMAL);
    EXPECT_EQ(storedScreen(), screen(false));
    run->frames(1);
    EXPECT_EQ(run->stage->stageWidth(), 1600);
    EXPECT_DOUBLE_EQ(main().xo, 200);
    // Each toggle reaches the driver as one request, in order.
    EXPECT_EQ(run->driver->displayStateRequests(),
              (std::vector<StageDisplayState>{StageDisplayState::FULL_SCREEN, StageDisplayState::NORMAL}));

    // Another key does nothing here.
    run->driver->pressKey('G');
    EXPECT_EQ(run->driver->displayStateRequests().size(), 2u);
}

TEST_F(VelmoraMainTest, StoredFullScreenStartsInFullScreen) {
    start(1200, 900);
    Value stored = screen(true);
    stored.set("rotate", true);
    Storage::getData("options")["screen"] = Storage::objectToString(stored);
    launch();
    // A stored full screen gives exactly one request at launch, and the next frame scales to the
    // full-screen size.
    EXPECT_EQ(run->stage->displayState(), StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(run->driver->displayStateRequests(), std::vector<StageDisplayState>{StageDisplayState::FULL_SCREEN});
    // Rotate is always written false.
    EXPECT_EQ(storedScreen(), screen(true));
    run->frames(1);
    EXPECT_DOUBLE_EQ(main().sf, 1.2);
}

TEST_F(VelmoraMainTest, DamagedScreenSettingsStartInAWindow) {
    Value list = Value::list();
    list.push(true);
    // Broken text, a bare boolean, a list and an empty record each start windowed and write back
    // fullscreen false.
    for (const std::string& text : {std::string("{{{"), std::string("true"), Storage::objectToString(list),
                                    Storage::objectToString(Value::record())}) {
        start();
        Storage::getData("options")["screen"] = text;
        launch();
        EXPECT_EQ(run->stage->displayState(), StageDisplayState::NORMAL) << text;
        const Value back = storedScreen();
        EXPECT_FALSE(back.get("fullscreen").asBool()) << text;
    }
}

TEST_F(VelmoraMainTest, TheSceneHearsAKeyBeforeTheFTest) {
    start();
    launch();
    struct KeySpy : velmora::gui::Scene {
        using Scene::Scene;
        void eventKeyDown(KeyboardEvent&) override {
            // Records the display state at the moment the scene hears the key; seeing NORMAL shows
            // the scene runs before the F toggle switches.
            stateSeen.push_back(stage() ? stage()->displayState() : StageDisplayState::FULL_SCREEN_INTERACTIVE);
        }
        std::vector<StageDisplayState> stateSeen;
    };
    // The spy is registered under OPTIONS and made current, replacing the main menu as the
    // receiver of keys.
    auto spy = std::make_shared<KeySpy>(main().manager.get());
    main().manager->addScene(SceneNames::OPTIONS, spy);
    main().manager->setCurrentScene(SceneNames::OPTIONS);
    // Keys reach a scene once it has slid in.
    run->seconds(0.5);
    run->driver->pressKey(KeyboardEvent::F);
    EXPECT_EQ(spy->stateSeen, std::vector<StageDisplayState>{StageDisplayState::NORMAL});
    EXPECT_EQ(run->stage->displayState(), StageDisplayState::FULL_SCREEN);
}

TEST_F(VelmoraMainTest, EscapeOnTheMainMenuEndsTheGameNormally) {
    start();
    launch();
    run->frames(2);
    run->driver->pressKey(KeyboardEvent::ESCAPE);
    // Escape on the main menu asks the driver to exit, with status 0.
    ASSERT_TRUE(run->driver->exited());
    EXPECT_EQ(run->driver->exitStatus(), 0);
}
