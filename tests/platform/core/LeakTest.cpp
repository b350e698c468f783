/*
 * The test builds rows: every fourth object is a new Sprite row under the root, and the next three
 * are a Shape, a Bitmap sharing one BitmapData, and a TextField placed in that row. Every object
 * gets a repeating tween, and a stage listener handle is created and released at once. With
 * everything attached, one frame runs and one press and release is sent. The root is then detached
 * and the local owners go out of scope. A second frame follows, then weak pointers, the active
 * tween count and the bitmap's use count confirm the teardown. Tween::reset clears the global
 * tween state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/tween/Tween.hpp"

using namespace platform::display;
using namespace platform::events;
using namespace platform::tween;

// Builds ten thousand display objects with listeners, tweens and shared
// bitmaps, tears them down, and checks that every one is gone. The sanitizer
// build reports anything that leaked on top of that.
TEST(Leaks, TenThousandObjectsComeAndGo) {
    auto stage = std::make_shared<Stage>();
    auto clock = stage->clock();
    auto pixels = std::make_shared<BitmapData>(4, 4, 0xFFFFFFFF);
    // Weak pointers observe the objects without keeping them alive.
    std::vector<std::weak_ptr<DisplayObject>> watched;
    {
        auto root = std::make_shared<Sprite>();
        stage->addChild(root);
        std::shared_ptr<Sprite> row;
        for (int i = 0; i < 10000; ++i) {
            std::shared_ptr<DisplayObject> object;
            // Index 0 of every group of four creates the row, so the row exists before cases 1 to
            // 3 add children to it.
            switch (i % 4) {
                case 0: {
                    row = std::make_shared<Sprite>();
                    row->graphics().beginFill(0x123456);
                    row->graphics().drawRoundRect(0, 0, 10, 10, 4);
                    root->addChild(row);
                    object = row;
                    // A listener that refers back to its own object, weakly.
                    std::weak_ptr<Sprite> self = row;
                    row->addEventListener(MouseEvent::CLICK, [self](Event&) {
                        if (auto s = self.lock()) s->setAlpha(0.5);
                    });
                    break;
                }
                case 1: {
                    auto shape = std::make_shared<Shape>();
                    shape->graphics().drawCircle(1, 1, 1);
                    row->addChild(shape);
                    object = shape;
                    break;
                }
                case 2: {
                    auto bitmap = std::make_shared<Bitmap>(pixels);
                    row->addChild(bitmap);
                    object = bitmap;
                    break;
                }
                default: {
                    auto text = std::make_shared<TextField>();
                    text->setText("n");
                    row->addChild(text);
                    object = text;
                    break;
                }
            }
            // repeat -1 with reflect keeps each tween running, so an active count of zero later
            // depends on tweens letting go of targets that no longer exist.
            Tween::to(object, 1, {{"x", 10}}, {.repeat = -1, .reflect = true});
            // Resetting the handle at once adds and removes a listener on each pass, leaving none
            // behind.
            stage->listen(MouseEvent::MOUSE_MOVE, [](Event&) {}).reset();
            watched.push_back(object);
        }
        stage->advanceFrame(0.5);
        stage->mouseDown(5, 5);
        stage->mouseUp(5, 5);
        // Detaching here and then leaving the block drops the last local owners of root and row.
        stage->removeChild(root.get());
    }
    stage->advanceFrame(0.5);  // the tweens notice their targets are gone
    for (const auto& w : watched) EXPECT_TRUE(w.expired());
    EXPECT_EQ(Tween::activeCount(), 0u);
    // A use count of 1 means no Bitmap or fill still holds the shared pixels.
    EXPECT_EQ(pixels.use_count(), 1);
    Tween::reset();
}
