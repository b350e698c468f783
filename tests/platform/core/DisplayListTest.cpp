/*
 * Exercises the display list: sizing through scale, bounds and rectangles across coordinate
 * spaces, scroll rectangles, child ordering, tolerated misuse, stage reachability, and the dirty
 * flag and version counters. The helper box builds a sprite with one filled rectangle, and
 * expectRect compares rectangles within a tolerance. TraceCapture swaps the process-wide
 * DisplayTrace sink for the length of one test and puts the previous sink back. Every other object
 * is built inside its own test, so tests share only the trace sink and whatever Stage::current
 * reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayTrace.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

using namespace platform::display;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

// The rectangle is filled and closed with endFill, so the sprite's bounds equal the rectangle and
// it can be hit anywhere inside it.
std::shared_ptr<Sprite> box(double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x000000);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// Each field is compared within 1e-9 because transformed rectangles pass through sine, cosine and
// division, and exact comparison would fail on rounding.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

// Collects trace lines for the duration of a test.
struct TraceCapture {
    // Trace lines in the order they were emitted; tests count them and search them.
    std::vector<std::string> lines;
    // The sink that was installed before this capture. The destructor reinstates it.
    DisplayTrace::Sink old;
    TraceCapture() {
        // The lambda captures this, so the object must stay where it was built for as long as its
        // sink is installed.
        old = DisplayTrace::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    // Without this restore, the global sink would keep pushing into the vector of a destroyed
    // capture.
    ~TraceCapture() { DisplayTrace::setSink(old); }
};

}  // namespace

// setWidth divides the requested width by the unscaled width: 140 / 70 = 2. setHeight works the
// same way, so 22 on a 35 high box gives scaleY 22 / 35, and the width stays at 140.
TEST(DisplayList, SettingWidthRescalesContent) {
    auto art = box(0, 0, 70, 35);
    art->setWidth(140);
    EXPECT_DOUBLE_EQ(art->scaleX(), 2);
    EXPECT_DOUBLE_EQ(art->width(), 140);
    art->setHeight(22);
    EXPECT_DOUBLE_EQ(art->height(), 22);
    EXPECT_DOUBLE_EQ(art->scaleY(), 22.0 / 35.0);
}

// The unfilled 140 square still counts toward size. The icon sits at x 150 with width 10 and
// reaches 160. The height stays at the larger value, 140.
TEST(DisplayList, WidthCountsChildrenAndUnfilledShapes) {
    auto room = std::make_shared<Sprite>();
    room->graphics().drawRect(0, 0, 140, 140);  // no fill: sizes the view all the same
    auto icon = box(0, 0, 10, 10);
    icon->setX(150);
    room->addChild(icon);
    EXPECT_DOUBLE_EQ(room->width(), 160);
    EXPECT_DOUBLE_EQ(room->height(), 140);
}

// Flipping with scaleY -1 moves the box to y -50..0 in its parent, but height() reports the
// magnitude, 50. getRect with a null space returns the untransformed local rectangle.
TEST(DisplayList, NegativeScaleKeepsPositiveSize) {
    auto bar = box(0, 0, 10, 50);
    bar->setScaleY(-1);
    EXPECT_DOUBLE_EQ(bar->height(), 50);
    expectRect(bar->getRect(nullptr), 0, 0, 10, 50);
    auto parent = std::make_shared<Sprite>();
    parent->addChild(bar);
    expectRect(bar->getRect(parent.get()), 0, -50, 10, 50);
}

TEST(DisplayList, RotatedBoundsInParentSpace) {
    auto parent = std::make_shared<Sprite>();
    auto art = box(0, 0, 100, 50);
    parent->addChild(art);
    art->setRotation(90);
    expectRect(art->getBounds(parent.get()), -50, 0, 50, 100);
    EXPECT_DOUBLE_EQ(art->width(), 50);
    art->setRotation(45);
    double d = 150 / std::sqrt(2.0);
    EXPECT_NEAR(art->width(), d, 1e-9);
    // The setter still works on the untransformed width.
    art->setWidth(200);
    EXPECT_DOUBLE_EQ(art->scaleX(), 2);
}

// The child's rectangle in global space starts at x 100 + 5 = 105, with y 5 and size 20 by 10. In
// b's space, where b sits at x 40 with scaleX 2, that becomes x (105 - 40) / 2 = 32.5 and width 20
// / 2 = 10. The y and height are unchanged.
TEST(DisplayList, GetRectBetweenUnrelatedObjects) {
    // Two separate trees count as one space: roots positioned in it.
    auto a = std::make_shared<Sprite>();
    a->setX(100);
    auto child = box(0, 0, 20, 10);
    child->setX(5);
    child->setY(5);
    a->addChild(child);
    auto b = std::make_shared<Sprite>();
    b->setX(40);
    b->setScaleX(2);
    expectRect(child->getRect(b.get()), (105 - 40) / 2.0, 5, 10, 10);
    // And for objects on a stage against objects off it.
    Stage stage;
    auto onStage = box(0, 0, 10, 10);
    onStage->setY(300);
    stage.addChild(onStage);
    // onStage is at y 300, so the child's global y of 5 becomes 5 - 300 = -295 in its space. The x
    // stays at 105.
    expectRect(child->getRect(onStage.get()), 105, -295, 20, 10);
}

// The stroke is 8 wide, so getBounds grows by half of it, 4, on every side: -4, -4, 108, 8.
// getRect ignores the stroke and keeps the bare zero-height segment.
TEST(DisplayList, GetBoundsIncludesStrokesGetRectDoesNot) {
    auto s = std::make_shared<Sprite>();
    s->graphics().lineStyle(8, 0xA00000);
    s->graphics().moveTo(0, 0);
    s->graphics().lineTo(100, 0);
    expectRect(s->getBounds(s.get()), -4, -4, 108, 8);
    expectRect(s->getRect(s.get()), 0, 0, 100, 0);
}

// The scroll rectangle starts at (-600, -450), so that content point appears at the manager's
// origin (10, 20). The scene origin therefore lands at 10 + 600 = 610 and 20 + 450 = 470. The
// 3000-wide scene is reported as the clip's 1200 by 900. Point 5 lies left of x 10 and point 1211
// lies past 10 + 1200, so both fall outside the clip, and hitTarget returns the stage itself.
TEST(DisplayList, ScrollRectOffsetsAndClips) {
    Stage stage;
    auto manager = std::make_shared<Sprite>();
    manager->setScrollRect(Rectangle{-600, -450, 1200, 900});
    manager->setX(10);
    manager->setY(20);
    stage.addChild(manager);
    auto scene = box(-1000, -1000, 3000, 3000);
    manager->addChild(scene);
    // The design origin shows at the centre of the clip.
    Point centre = scene->localToGlobal({0, 0});
    EXPECT_DOUBLE_EQ(centre.x, 610);
    EXPECT_DOUBLE_EQ(centre.y, 470);
    Point back = manager->globalToLocal({10, 20});
    EXPECT_DOUBLE_EQ(back.x, -600);
    EXPECT_DOUBLE_EQ(back.y, -450);
    // Size and hits are clipped to the rectangle.
    EXPECT_DOUBLE_EQ(manager->width(), 1200);
    EXPECT_DOUBLE_EQ(manager->height(), 900);
    EXPECT_EQ(stage.hitTarget(15, 25).get(), scene.get());
    EXPECT_EQ(stage.hitTarget(5, 25).get(), &stage);
    EXPECT_EQ(stage.hitTarget(1211, 25).get(), &stage);
}

// Adding an existing child again moves it to the top rather than duplicating it. Adding it to
// another parent removes it from the first one.
TEST(DisplayList, AddChildMovesToTopAndReparents) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    auto c1 = std::make_shared<Shape>();
    auto c2 = std::make_shared<Shape>();
    a->addChild(c1);
    a->addChild(c2);
    a->addChild(c1);
    EXPECT_EQ(a->getChildIndex(c1.get()), 1);
    EXPECT_EQ(a->numChildren(), 2);
    b->addChild(c1);
    EXPECT_EQ(c1->parent(), b.get());
    EXPECT_EQ(a->numChildren(), 1);
}

TEST(DisplayList, ChildOperations) {
    auto p = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Shape>> c;
    for (int i = 0; i < 4; ++i) c.push_back(std::make_shared<Shape>());
    p->addChild(c[0]);
    p->addChild(c[1]);
    p->addChildAt(c[2], 0);  // 2 0 1
    p->addChildAt(c[3], 2);  // 2 0 3 1
    // Maps each child back to its position in c, giving a digit string in display order.
    auto order = [&] {
        std::string s;
        for (const auto& ch : p->children()) {
            for (int i = 0; i < 4; ++i) {
                if (ch == c[i]) s += char('0' + i);
            }
        }
        return s;
    };
    EXPECT_EQ(order(), "2031");
    // Swapping c2 and c1 turns "2031" into "1032".
    p->swapChildren(c[2].get(), c[1].get());
    EXPECT_EQ(order(), "1032");
    // Swapping indices 0 and 3 of "1032" gives back "2031".
    p->swapChildrenAt(0, 3);
    EXPECT_EQ(order(), "2031");
    // c2 is taken out of "2031", leaving "031", and inserted at index 3, giving "0312".
    p->setChildIndex(c[2].get(), 3);
    EXPECT_EQ(order(), "0312");
    // removeChildAt returns the removed child and clears its parent, leaving "012".
    EXPECT_EQ(p->removeChildAt(1), c[3]);
    EXPECT_EQ(c[3]->parent(), nullptr);
    EXPECT_EQ(order(), "012");
    EXPECT_EQ(p->getChildAt(2), c[2]);
    EXPECT_TRUE(p->contains(c[1].get()));
    EXPECT_FALSE(p->contains(c[3].get()));
}

// The seven expected trace lines line up with the seven misused calls: removing a stranger, the
// three out-of-range indices, nesting p inside its own child, and the two lookups on the emptied
// list. removeChildren on a populated list adds none. Every misused call still returns a clamped
// or null result instead of failing.
TEST(DisplayList, MisuseIsTracedAndHarmless) {
    TraceCapture trace;
    auto p = std::make_shared<Sprite>();
    auto stranger = std::make_shared<Shape>();
    auto child = std::make_shared<Shape>();
    p->addChild(child);
    EXPECT_EQ(p->removeChild(stranger.get()), nullptr);
    EXPECT_EQ(p->getChildAt(5), child);  // clamped to the last child
    p->addChildAt(stranger, 99);         // clamped to the top
    EXPECT_EQ(p->getChildIndex(stranger.get()), 1);
    p->setChildIndex(child.get(), -3);  // clamped to the bottom
    EXPECT_EQ(p->getChildIndex(child.get()), 0);
    // A container cannot be put inside itself or its own descendant.
    auto inner = std::make_shared<Sprite>();
    p->addChild(inner);
    // inner is already p's child, so making p a child of inner would form a cycle. The call is
    // refused and p keeps no parent.
    inner->addChild(p);
    EXPECT_EQ(p->parent(), nullptr);
    p->removeChildren();
    EXPECT_EQ(p->getChildAt(0), nullptr);
    EXPECT_EQ(p->removeChildAt(0), nullptr);
    EXPECT_EQ(trace.lines.size(), 7u);
    EXPECT_NE(trace.lines[0].find("DisplayObjectContainer.cpp:"), std::string::npos);
}

// b reaches the stage only through its ancestors. Its stage is null until a is added and null
// again after a is removed. Adding a also makes Stage::current report this stage.
TEST(DisplayList, EveryObjectReachesItsStage) {
    Stage stage;
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    a->addChild(b);
    EXPECT_EQ(b->stage(), nullptr);
    stage.addChild(a);
    EXPECT_EQ(b->stage(), &stage);
    EXPECT_EQ(Stage::current(), &stage);
    stage.removeChild(a.get());
    EXPECT_EQ(b->stage(), nullptr);
}

// Moving art changes the picture of its parent, so the panel's subtree version moves, while art's
// own subtree and content versions stay put. Redrawing art's graphics bumps both of art's
// versions. Only changes under an attached stage mark it dirty.
TEST(DisplayList, ChangesMarkTheStageDirtyAndBumpVersions) {
    Stage stage;
    auto panel = std::make_shared<Sprite>();
    auto art = std::make_shared<Sprite>();
    panel->addChild(art);
    stage.addChild(panel);
    stage.clearDirty();

    auto panelTree = panel->subtreeVersion();
    auto artTree = art->subtreeVersion();
    auto artContent = art->contentVersion();
    art->setX(5);  // moves the art inside the panel: the panel's picture changed
    EXPECT_TRUE(stage.isDirty());
    EXPECT_NE(panel->subtreeVersion(), panelTree);
    EXPECT_EQ(art->subtreeVersion(), artTree);
    EXPECT_EQ(art->contentVersion(), artContent);

    stage.clearDirty();
    art->graphics().beginFill(0xFF0000);
    art->graphics().drawCircle(0, 0, 5);
    EXPECT_TRUE(stage.isDirty());
    EXPECT_NE(art->contentVersion(), artContent);
    EXPECT_NE(art->subtreeVersion(), artTree);

    // Off-stage changes leave the stage alone; setting an unchanged value does nothing.
    stage.clearDirty();
    auto loose = std::make_shared<Sprite>();
    loose->setX(3);
    // art is already at x 5, so this set changes nothing and must leave the stage clean.
    art->setX(5);
    EXPECT_FALSE(stage.isDirty());
    stage.removeChild(panel.get());
    EXPECT_TRUE(stage.isDirty());
}

// Alpha is clamped to 0..1. Rotation is normalised into the range above -180 up to 180: 270
// becomes -90, and -180 becomes 180.
TEST(DisplayList, AlphaIsClampedAndRotationNormalised) {
    auto s = std::make_shared<Sprite>();
    s->setAlpha(1.5);
    EXPECT_EQ(s->alpha(), 1);
    s->setAlpha(-1);
    EXPECT_EQ(s->alpha(), 0);
    s->setRotation(270);
    EXPECT_EQ(s->rotation(), -90);
    s->setRotation(-180);
    EXPECT_EQ(s->rotation(), 180);
}

// A Shape is a DisplayObject but not a container, so the cast to DisplayObjectContainer yields
// null.
TEST(DisplayList, KindTests) {
    std::shared_ptr<DisplayObject> o = std::make_shared<Shape>();
    EXPECT_NE(std::dynamic_pointer_cast<Shape>(o), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<DisplayObjectContainer>(o), nullptr);
}
