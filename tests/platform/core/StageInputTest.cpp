/*
 * Drives a Stage through its input calls (press, release, move, wheel, right button, keys,
 * advanceFrame, resize) and checks which object hitTarget picks and which listeners hear the
 * result. Each test builds a fresh Scene, a 1200 x 900 stage with a string log that listeners
 * append to, and hangs filled sprites on it. The hit rules covered are stacking order, visibility,
 * mouseEnabled and mouseChildren, scroll-rect clipping, per-pixel art and whole-box text fields.
 * The dispatch rules covered are bubbling, stopping, click targets, over and out, key repeat and
 * frame time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"

using namespace platform::display;
using namespace platform::events;

namespace {

// The rect is filled because hitTarget ignores unfilled drawing, as the outline in HitTestRules
// shows. For example, filledBox(100, 100, 100, 50) takes hits over x 100..200 and y 100..150 of
// its own space.
std::shared_ptr<Sprite> filledBox(double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x000000);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(1200, 900);
    std::vector<std::string> log;
    // The listener keeps this, so it may run only while the Scene lives; every test holds its
    // Scene on the stack through all its dispatches.
    Listener note(const std::string& what) {
        return [this, what](Event&) { log.push_back(what); };
    }
    void click(double x, double y) {
        stage->mouseDown(x, y);
        stage->mouseUp(x, y);
    }
};

}  // namespace

TEST(StageInput, ButtonThatStopsItsClickHidesItFromTheStage) {
    Scene s;
    auto panel = filledBox(0, 0, 400, 300);
    auto button = filledBox(100, 100, 100, 50);
    s.stage->addChild(panel);
    panel->addChild(button);
    // The push still runs after the stop, because stopping only keeps later listeners (the panel's
    // and the stage's) from being called. So a press at (150, 120), inside 100..200 by 100..150,
    // logs only button.
    button->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        e.stopImmediatePropagation();
        s.log.push_back("button");
    });
    panel->addEventListener(MouseEvent::CLICK, s.note("panel"));
    s.stage->addEventListener(MouseEvent::CLICK, s.note("stage"));

    s.click(150, 120);
    EXPECT_EQ(s.log, (std::vector<std::string>{"button"}));
    s.log.clear();
    s.click(20, 20);  // on the panel, which lets it travel on
    EXPECT_EQ(s.log, (std::vector<std::string>{"panel", "stage"}));
    s.log.clear();
    s.click(800, 800);  // on nothing: the stage itself
    EXPECT_EQ(s.log, (std::vector<std::string>{"stage"}));
}

TEST(StageInput, HitTestRules) {
    Scene s;
    auto below = filledBox(0, 0, 100, 100);
    below->setName("below");
    auto above = filledBox(0, 0, 100, 100);
    above->setName("above");
    s.stage->addChild(below);
    s.stage->addChild(above);
    auto nameAt = [&](double x, double y) { return s.stage->hitTarget(x, y)->name(); };

    EXPECT_EQ(nameAt(50, 50), "above");
    above->setAlpha(0);  // a fading menu still takes clicks
    EXPECT_EQ(nameAt(50, 50), "above");
    above->setVisible(false);
    EXPECT_EQ(nameAt(50, 50), "below");
    above->setVisible(true);
    above->setMouseEnabled(false);  // a dimming frame must not swallow clicks
    EXPECT_EQ(nameAt(50, 50), "below");
    above->setMouseEnabled(true);
    // Unfilled shapes and empty space never count.
    auto outline = std::make_shared<Sprite>();
    outline->graphics().drawRect(0, 0, 1000, 1000);
    outline->setName("outline");
    s.stage->addChild(outline);
    // The outline is topmost and spans (50, 50), but it has no beginFill, so the hit falls to
    // above. At (500, 500) nothing filled lies under the point, so the stage itself is the target,
    // and its name is empty.
    EXPECT_EQ(nameAt(50, 50), "above");
    EXPECT_EQ(nameAt(500, 500), "");
    EXPECT_EQ(s.stage->hitTarget(500, 500).get(), s.stage.get());
}

TEST(StageInput, InvisibleSubtreesAreNeverHit) {
    Scene s;
    auto group = std::make_shared<Sprite>();
    auto item = filledBox(0, 0, 50, 50);
    group->addChild(item);
    s.stage->addChild(group);
    EXPECT_EQ(s.stage->hitTarget(10, 10), item);
    group->setVisible(false);
    // Hiding the group hides its item as well, even though the item's own visibility is unchanged.
    EXPECT_EQ(s.stage->hitTarget(10, 10).get(), s.stage.get());
}

TEST(StageInput, ScrollRectClipsHits) {
    Scene s;
    auto map = std::make_shared<Sprite>();
    // Stage point (x, y) maps to content point (x + 100, y), and only points inside the 200 x 200
    // rect count.
    map->setScrollRect(platform::geom::Rectangle{100, 0, 200, 200});
    auto island = filledBox(0, 0, 400, 100);
    island->setName("island");
    map->addChild(island);
    s.stage->addChild(map);
    // Content x 100..300 shows at stage x 0..200.
    EXPECT_EQ(s.stage->hitTarget(10, 10)->name(), "island");
    EXPECT_EQ(s.stage->hitTarget(250, 10).get(), s.stage.get());
    // Stage (250, 10) lies past the rect's width of 200. Stage (10, 150) maps to content (110,
    // 150), which is inside the rect but below the island's height of 100, so neither point hits.
    EXPECT_EQ(s.stage->hitTarget(10, 150).get(), s.stage.get());
}

TEST(StageInput, ArtChildrenTargetTheirSprite) {
    Scene s;
    auto view = std::make_shared<Sprite>();
    auto art = std::make_shared<Shape>();
    art->graphics().beginFill(0xFF0000);
    art->graphics().drawCircle(50, 50, 50);
    view->addChild(art);
    auto pixels = std::make_shared<BitmapData>(10, 10, 0xFF00FF00);
    // Pixel (0, 0) is the one the last check aims at. The bitmap sits at stage x 200..210, so
    // (205, 5) reads pixel (5, 5) and hits, while (200.5, 0.5) reads pixel (0, 0) and misses.
    pixels->setPixel32(0, 0, 0x00000000);
    auto shadow = std::make_shared<Bitmap>(pixels);
    shadow->setX(200);
    view->addChild(shadow);
    s.stage->addChild(view);
    // Shape and Bitmap children never become targets themselves: a hit on their pixels goes to the
    // sprite that holds them. The point (2, 2) lies about 68 from the centre, beyond the radius of
    // 50.
    EXPECT_EQ(s.stage->hitTarget(50, 50), view);
    EXPECT_EQ(s.stage->hitTarget(2, 2).get(), s.stage.get());  // outside the circle
    EXPECT_EQ(s.stage->hitTarget(205, 5), view);
    EXPECT_EQ(s.stage->hitTarget(200.5, 0.5).get(), s.stage.get());  // transparent pixel

    // A container that takes no mouse lets hits on its art pass beneath.
    auto beneath = filledBox(0, 0, 100, 100);
    // Index 0 places beneath under view. With view closed to the mouse, the hit on its circle
    // passes to beneath; it neither stops at view nor falls to the stage.
    s.stage->addChildAt(beneath, 0);
    view->setMouseEnabled(false);
    EXPECT_EQ(s.stage->hitTarget(50, 50), beneath);
}

TEST(StageInput, MouseChildrenOffTargetsTheContainer) {
    Scene s;
    auto card = std::make_shared<Sprite>();
    auto inner = filledBox(0, 0, 10, 10);
    card->addChild(inner);
    s.stage->addChild(card);
    EXPECT_EQ(s.stage->hitTarget(5, 5), inner);
    card->setMouseChildren(false);
    EXPECT_EQ(s.stage->hitTarget(5, 5), card);
}

// Filled art that counts how often a hit test looks at it.
class CountedArt : public Shape {
public:
    CountedArt() {
        graphics().beginFill(0x000000);
        graphics().drawRect(0, 0, 100, 100);
        graphics().endFill();
    }
    bool hitTestContent(double x, double y) const override {
        ++looks;
        return Shape::hitTestContent(x, y);
    }
    mutable int looks = 0;
};

TEST(StageInput, AContainerClosedToTheMouseIsPassedOverUnopened) {
    // Closed to the mouse inside and out, a container takes no hit whatever
    // it holds: hits pass to what lies beneath without a look at its
    // children (a floor of thousands of tufts under a resting pointer).
    struct Case {
        bool mouseEnabled;
        bool mouseChildren;
        bool looked;
        const char* target;
    };
    // Only the first case, with both flags off, expects the art never to be tested. In the third
    // case the children are open, so the art is tested, yet the hit still lands beneath because
    // floor takes no mouse events itself.
    for (const Case& c : {Case{false, false, false, "beneath"}, Case{true, false, true, "floor"},
                          Case{false, true, true, "beneath"}, Case{true, true, true, "floor"}}) {
        Scene s;
        auto beneath = filledBox(0, 0, 100, 100);
        beneath->setName("beneath");
        s.stage->addChild(beneath);
        auto floor = std::make_shared<Sprite>();
        floor->setName("floor");
        auto art = std::make_shared<CountedArt>();
        floor->addChild(art);
        s.stage->addChild(floor);
        floor->setMouseEnabled(c.mouseEnabled);
        floor->setMouseChildren(c.mouseChildren);
        EXPECT_EQ(s.stage->hitTarget(50, 50)->name(), c.target)
            << "mouseEnabled " << c.mouseEnabled << ", mouseChildren " << c.mouseChildren;
        EXPECT_EQ(art->looks > 0, c.looked)
            << "mouseEnabled " << c.mouseEnabled << ", mouseChildren " << c.mouseChildren;
    }
}

TEST(StageInput, TextFieldsTakeHitsOnTheirWholeBox) {
    Scene s;
    auto label = std::make_shared<TextField>();
    label->setWidth(80);
    label->setHeight(20);
    s.stage->addChild(label);
    // The field has no text, yet it takes hits across its whole 80 x 20 box; x 81 is just past its
    // right edge.
    EXPECT_EQ(s.stage->hitTarget(79, 19), label);
    EXPECT_EQ(s.stage->hitTarget(81, 5).get(), s.stage.get());
}

TEST(StageInput, ClickGoesToTheObjectThatTookThePressOrTheCommonAncestor) {
    Scene s;
    auto hand = filledBox(0, 0, 300, 100);
    auto roomA = filledBox(0, 0, 100, 100);
    auto roomB = filledBox(200, 0, 100, 100);
    hand->addChild(roomA);
    hand->addChild(roomB);
    s.stage->addChild(hand);
    std::vector<EventDispatcher*> clicked;
    s.stage->addEventListener(MouseEvent::CLICK, [&](Event& e) { clicked.push_back(e.target()); });

    // Lifted into the scene on press, put back before release: still a click.
    auto scene = std::make_shared<Sprite>();
    s.stage->addChild(scene);
    // Press and release both hit roomA, because on release it sits inside scene, the topmost
    // child. So the click goes to roomA, even though its parent changed in between and changes
    // again during the release.
    roomA->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { scene->addChild(roomA); });
    roomA->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { hand->addChildAt(roomA, 0); });
    s.click(50, 50);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], roomA.get());

    // The press lands on roomB (200..300) and the release on roomA (0..100), so the click goes to
    // hand, the nearest object holding both.
    s.stage->mouseDown(250, 50);
    s.stage->mouseUp(50, 50);
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[1], hand.get());
}

TEST(StageInput, MouseEventsCarryPositionsAndButtonState) {
    Scene s;
    auto panel = filledBox(0, 0, 100, 100);
    // The panel spans stage x 100..300 and y 200..300. Stage (150, 210) maps to local ((150 - 100)
    // / 2, 210 - 200) = (25, 10).
    panel->setX(100);
    panel->setY(200);
    panel->setScaleX(2);
    s.stage->addChild(panel);
    std::vector<MouseEvent> seen;
    // Copies each event out so its fields can be checked after the calls return. Only the six
    // types registered below are recorded, so there are no clicks in the list.
    auto record = [&](Event& e) { seen.push_back(static_cast<MouseEvent&>(e)); };
    for (const auto* type : {&MouseEvent::MOUSE_MOVE, &MouseEvent::MOUSE_DOWN, &MouseEvent::MOUSE_UP,
                             &MouseEvent::MOUSE_WHEEL, &MouseEvent::RIGHT_MOUSE_DOWN, &MouseEvent::RIGHT_MOUSE_UP}) {
        s.stage->addEventListener(*type, record);
    }
    s.stage->mouseMove(150, 210);
    s.stage->mouseDown(150, 210);
    s.stage->mouseMove(160, 210);
    s.stage->mouseUp(160, 210);
    s.stage->mouseWheel(160, 210, -2);
    s.stage->rightMouseDown(160, 210);
    s.stage->rightMouseUp(160, 210);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].type(), MouseEvent::MOUSE_MOVE);
    EXPECT_FALSE(seen[0].buttonDown);
    EXPECT_DOUBLE_EQ(seen[0].stageX, 150);
    EXPECT_DOUBLE_EQ(seen[0].localX, 25);
    EXPECT_DOUBLE_EQ(seen[0].localY, 10);
    EXPECT_TRUE(seen[1].buttonDown);
    EXPECT_TRUE(seen[2].buttonDown);  // a drag move
    EXPECT_FALSE(seen[3].buttonDown);
    EXPECT_EQ(seen[4].delta, -2);
    EXPECT_EQ(seen[5].type(), MouseEvent::RIGHT_MOUSE_DOWN);
    EXPECT_EQ(seen[6].type(), MouseEvent::RIGHT_MOUSE_UP);
}

TEST(StageInput, OverAndOutFollowTheObjectUnderThePointer) {
    Scene s;
    auto a = filledBox(0, 0, 100, 100);
    auto b = filledBox(200, 0, 100, 100);
    s.stage->addChild(a);
    s.stage->addChild(b);
    a->addEventListener(MouseEvent::MOUSE_OVER, s.note("over a"));
    a->addEventListener(MouseEvent::MOUSE_OUT, s.note("out a"));
    b->addEventListener(MouseEvent::MOUSE_OVER, s.note("over b"));
    // The first move sends over on a; the second stays on a and sends nothing; the third sends out
    // on a and over on b. b has no out listener, so its later out is never logged.
    s.stage->mouseMove(50, 50);
    s.stage->mouseMove(60, 50);
    s.stage->mouseMove(250, 50);
    EXPECT_EQ(s.log, (std::vector<std::string>{"over a", "out a", "over b"}));
    // The pointer stays; a slides in above b under it.
    s.stage->addChild(a);
    a->setX(200);
    s.stage->advanceFrame(1.0 / 30);
    EXPECT_EQ(s.log, (std::vector<std::string>{"over a", "out a", "over b", "over a"}));
}

TEST(StageInput, KeysReachTheStageOncePerPress) {
    Scene s;
    std::vector<unsigned> downs;
    std::vector<unsigned> ups;
    s.stage->addEventListener(KeyboardEvent::KEY_DOWN,
                              [&](Event& e) { downs.push_back(static_cast<KeyboardEvent&>(e).keyCode); });
    s.stage->addEventListener(KeyboardEvent::KEY_UP,
                              [&](Event& e) { ups.push_back(static_cast<KeyboardEvent&>(e).keyCode); });
    s.stage->keyDown(KeyboardEvent::F);
    // The press marked as repeat sends no KEY_DOWN, so F appears once; 70 and 27 below are the
    // codes the test expects for F and ESCAPE.
    s.stage->keyDown(KeyboardEvent::F, false, false, false, true);  // auto-repeat
    s.stage->keyUp(KeyboardEvent::F);
    s.stage->keyDown(KeyboardEvent::ESCAPE);
    EXPECT_EQ(downs, (std::vector<unsigned>{70, 27}));
    EXPECT_EQ(ups, (std::vector<unsigned>{70}));
}

TEST(StageInput, EnterFrameAndResize) {
    Scene s;
    std::vector<double> times;
    s.stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { times.push_back(s.stage->clock()->now()); });
    int resizes = 0;
    s.stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    s.stage->advanceFrame(1.0 / 30);
    // A negative step still dispatches ENTER_FRAME, which gives the second entry, but the clock
    // stays at 1/30. The zero-size resize fires RESIZE once and sets stageWidth to 0.
    s.stage->advanceFrame(-5);  // never backwards
    s.stage->resize(0, 0);      // a minimised window
    ASSERT_EQ(times.size(), 2u);
    EXPECT_DOUBLE_EQ(times[0], 1.0 / 30);
    EXPECT_DOUBLE_EQ(times[1], 1.0 / 30);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(s.stage->stageWidth(), 0);
}
