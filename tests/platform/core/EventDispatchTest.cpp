/*
 * Checks how events travel through a stage > panel > button tree. Capture listeners run from the
 * stage downward, then the target's listeners run, then bubble listeners run upward. Listeners
 * within one object run by priority. The tests cover both stop calls, re-dispatching the same
 * event object from inside a listener, adding and removing listeners mid-dispatch, scoped listener
 * handles, and listeners guarded by a weak pointer. Each test builds a fresh Tree. Its note
 * listeners append labels to one shared log, and the test compares that log as a whole sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/MouseEvent.hpp"

using namespace platform::display;
using namespace platform::events;

namespace {

// stage > panel > button, all as shared objects.
struct Tree {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> button = std::make_shared<Sprite>();
    // Labels appended by note listeners, in the order the listeners ran.
    std::vector<std::string> log;
    // Wiring happens here, so every test starts with button two levels below the stage.
    Tree() {
        stage->addChild(panel);
        panel->addChild(button);
    }
    // The listener holds this and a copy of the label, so the Tree must outlive every listener
    // made here.
    Listener note(const std::string& what) {
        return [this, what](Event&) { log.push_back(what); };
    }
};

}  // namespace

// Passing true registers capture listeners. Those run from the stage down to the panel before the
// target. Bubble listeners then run from the button up through panel and stage. dispatchEvent
// returns true here, where nothing stopped the event.
TEST(EventDispatch, CaptureTargetBubbleOrder) {
    Tree t;
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage capture"), true);
    t.panel->addEventListener(MouseEvent::CLICK, t.note("panel capture"), true);
    t.button->addEventListener(MouseEvent::CLICK, t.note("button"));
    t.panel->addEventListener(MouseEvent::CLICK, t.note("panel"));
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    MouseEvent e(MouseEvent::CLICK);
    EXPECT_TRUE(t.button->dispatchEvent(e));
    EXPECT_EQ(t.log, (std::vector<std::string>{"stage capture", "panel capture", "button", "panel", "stage"}));
}

// A listener registered without the capture flag on an ancestor sees the original button as
// target, itself as currentTarget, and the Bubbling phase.
TEST(EventDispatch, TargetAndCurrentTargetAndPhase) {
    Tree t;
    EventDispatcher* seenTarget = nullptr;
    EventDispatcher* seenCurrent = nullptr;
    EventPhase seenPhase = EventPhase::None;
    t.stage->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
        seenPhase = e.eventPhase();
    });
    MouseEvent e(MouseEvent::CLICK);
    t.button->dispatchEvent(e);
    EXPECT_EQ(seenTarget, t.button.get());
    EXPECT_EQ(seenCurrent, t.stage.get());
    EXPECT_EQ(seenPhase, EventPhase::Bubbling);
}

// The false argument makes the event non-bubbling, so the panel's bubble listener is never
// reached.
TEST(EventDispatch, NonBubblingEventStaysAtTarget) {
    Tree t;
    t.button->addEventListener("custom", t.note("button"));
    t.panel->addEventListener("custom", t.note("panel"));
    Event e("custom", false);
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"button"}));
}

// Higher priority runs first, and equal priorities run in registration order: b5 and d5 at 5, then
// a0 and c0 at 0, then e-1 at -1.
TEST(EventDispatch, PriorityThenRegistrationOrder) {
    Tree t;
    t.button->addEventListener("x", t.note("a0"));
    t.button->addEventListener("x", t.note("b5"), false, 5);
    t.button->addEventListener("x", t.note("c0"));
    t.button->addEventListener("x", t.note("d5"), false, 5);
    t.button->addEventListener("x", t.note("e-1"), false, -1);
    Event e("x");
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"b5", "d5", "a0", "c0", "e-1"}));
}

// stopPropagation still lets the rest of the panel's listeners run, but the event never reaches
// the stage. dispatchEvent then returns false.
TEST(EventDispatch, StopPropagationLetsTheObjectFinish) {
    Tree t;
    t.panel->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        t.log.push_back("panel 1");
        e.stopPropagation();
    });
    t.panel->addEventListener(MouseEvent::CLICK, t.note("panel 2"));
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    MouseEvent e(MouseEvent::CLICK);
    EXPECT_FALSE(t.button->dispatchEvent(e));
    EXPECT_EQ(t.log, (std::vector<std::string>{"panel 1", "panel 2"}));
}

// stopImmediatePropagation also skips the remaining listeners on the same object.
TEST(EventDispatch, StopImmediatePropagationEndsEverything) {
    Tree t;
    t.button->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        t.log.push_back("button 1");
        e.stopImmediatePropagation();
    });
    t.button->addEventListener(MouseEvent::CLICK, t.note("button 2"));
    t.panel->addEventListener(MouseEvent::CLICK, t.note("panel"));
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    MouseEvent e(MouseEvent::CLICK);
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"button 1"}));
    // A later dispatch of the same object starts afresh.
    t.log.clear();
    // The stop flag is cleared when dispatch starts, so the same event object travels normally
    // from the panel.
    t.panel->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"panel", "stage"}));
}

// The event object is dispatched again from inside a listener. The inner journey has behind as its
// target, and when it is stopped inside, the outer journey also ends: button 2 and the stage never
// run. After the inner call returns, the outer target is the button again.
TEST(EventDispatch, RedispatchedEventStoppedInsideStopsTheOuterDispatch) {
    // A click on a squeezed item is handed to the one behind it, whose
    // handler stops it: the stage must not see it afterwards.
    Tree t;
    auto behind = std::make_shared<Sprite>();
    t.stage->addChild(behind);
    behind->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        t.log.push_back("behind");
        EXPECT_EQ(e.target(), behind.get());
        e.stopImmediatePropagation();
    });
    EventDispatcher* targetAfter = nullptr;
    t.button->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        t.log.push_back("button");
        behind->dispatchEvent(e);
        targetAfter = e.target();
    });
    t.button->addEventListener(MouseEvent::CLICK, t.note("button 2"));
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    MouseEvent e(MouseEvent::CLICK);
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"button", "behind"}));
    EXPECT_EQ(targetAfter, t.button.get());
}

// The nested journey bubbles from behind to the stage, logging one "stage". The outer journey then
// resumes from the button and bubbles through the listener-free panel to the stage, logging the
// second.
TEST(EventDispatch, RedispatchWithoutStopLetsTheOuterGoOn) {
    Tree t;
    auto behind = std::make_shared<Sprite>();
    t.stage->addChild(behind);
    behind->addEventListener(MouseEvent::CLICK, t.note("behind"));
    t.button->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        t.log.push_back("button");
        behind->dispatchEvent(e);
    });
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    MouseEvent e(MouseEvent::CLICK);
    t.button->dispatchEvent(e);
    // The nested journey reaches the stage too, then the outer one does.
    EXPECT_EQ(t.log, (std::vector<std::string>{"button", "behind", "stage", "stage"}));
}

// first captures second by reference, so it sees the real id assigned below. Removing second
// during the dispatch stops it from running even though it was registered when the dispatch began.
// third still runs.
TEST(EventDispatch, RemovingAListenerDuringDispatch) {
    Tree t;
    ListenerId second = 0;
    ListenerId first = t.button->addEventListener("x", [&](Event&) {
        t.log.push_back("first");
        t.button->removeEventListener(first);
        t.button->removeEventListener(second);
    });
    second = t.button->addEventListener("x", t.note("second"));
    t.button->addEventListener("x", t.note("third"));
    Event e("x");
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"first", "third"}));
    t.log.clear();
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"third"}));
}

// Listeners added during a dispatch, even to an object later on the path, wait until the next
// dispatch. On that second dispatch the log already holds one entry, so no further listener is
// added.
TEST(EventDispatch, ListenersAddedDuringDispatchRunNextTime) {
    Tree t;
    t.button->addEventListener(MouseEvent::CLICK, [&](Event&) {
        t.log.push_back("button");
        if (t.log.size() == 1) t.stage->addEventListener(MouseEvent::CLICK, t.note("late"));
    });
    MouseEvent e(MouseEvent::CLICK);
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"button"}));
    t.button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"button", "button", "late"}));
}

// The listener detaches the panel and drops the Tree's pointers to panel and button. The stage
// listener still runs, so bubbling follows the path that existed when dispatch began.
TEST(EventDispatch, RemovingChildrenDuringDispatchKeepsThePath) {
    // A popup that removes itself in its own click handler: the event still
    // bubbles along the path it started on, and nothing dangles.
    Tree t;
    t.button->addEventListener(MouseEvent::CLICK, [&](Event&) {
        t.log.push_back("button");
        t.stage->removeChild(t.panel.get());
        t.panel.reset();
        t.button.reset();
    });
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    MouseEvent e(MouseEvent::CLICK);
    // This local copy keeps the button alive through the call, since the listener resets t.button.
    auto button = t.button;
    button->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"button", "stage"}));
}

// listen returns a ListenerHandle whose destruction removes the listener. The second MOUSE_UP logs
// nothing, and no listener for that type remains.
TEST(EventDispatch, ScopedHandleRemovesItsListener) {
    Tree t;
    {
        ListenerHandle h = t.stage->listen(MouseEvent::MOUSE_UP, t.note("held"));
        EXPECT_TRUE(h.active());
        MouseEvent e(MouseEvent::MOUSE_UP);
        t.stage->dispatchEvent(e);
    }
    MouseEvent e(MouseEvent::MOUSE_UP);
    t.stage->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"held"}));
    EXPECT_FALSE(t.stage->hasEventListener(MouseEvent::MOUSE_UP));
    // A handle may outlive its dispatcher.
    ListenerHandle late = t.panel->listen("x", t.note("x"));
    t.stage->removeChild(t.panel.get());
    t.panel.reset();
    late.reset();
    EXPECT_FALSE(late.active());
}

// The listener captures a raw pointer and is guarded by a weak pointer to the view. Once the view
// is gone, the listener is skipped and removed, so the raw pointer is never used after the view
// dies.
TEST(EventDispatch, GuardedListenerNeverCallsADiscardedView) {
    Tree t;
    struct View {
        std::vector<std::string>* log;
        void onMove() { log->push_back("view"); }
    };
    auto view = std::make_shared<View>(View{&t.log});
    View* raw = view.get();
    t.stage->addEventListener(MouseEvent::MOUSE_MOVE, std::weak_ptr<const void>(view),
                              [raw](Event&) { raw->onMove(); });
    MouseEvent e(MouseEvent::MOUSE_MOVE);
    t.stage->dispatchEvent(e);
    view.reset();
    t.stage->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"view"}));
    EXPECT_FALSE(t.stage->hasEventListener(MouseEvent::MOUSE_MOVE));
}

// The scene listener was registered first, and it destroys the board along with its handle. That
// removes the board's listener in the middle of this same dispatch, and the listener must not run,
// because its raw pointer would dangle.
TEST(EventDispatch, ViewDroppedDuringDispatchIsNotCalled) {
    // The board is dropped by an earlier stage listener of the same event:
    // its own stage listener, removed as it goes, must not run.
    Tree t;
    struct Board {
        std::vector<std::string>* log;
        ListenerHandle handle;
    };
    auto board = std::make_shared<Board>(Board{&t.log, {}});
    t.stage->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) {
        t.log.push_back("scene");
        board.reset();
    });
    Board* raw = board.get();
    board->handle = t.stage->listen(MouseEvent::MOUSE_UP, [raw](Event&) { raw->log->push_back("board"); });
    MouseEvent e(MouseEvent::MOUSE_UP);
    t.stage->dispatchEvent(e);
    EXPECT_EQ(t.log, (std::vector<std::string>{"scene"}));
}

// A copy made after stopImmediatePropagation does not carry the stop flag. Dispatching the copy
// from the panel therefore reaches the stage.
TEST(EventDispatch, ACopyTakenMidJourneyStartsAfresh) {
    Tree t;
    std::unique_ptr<MouseEvent> copy;
    t.button->addEventListener(MouseEvent::CLICK, [&](Event& e) {
        e.stopImmediatePropagation();
        copy = std::make_unique<MouseEvent>(static_cast<MouseEvent&>(e));
    });
    MouseEvent e(MouseEvent::CLICK);
    t.button->dispatchEvent(e);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPropagationStopped());
    t.stage->addEventListener(MouseEvent::CLICK, t.note("stage"));
    t.panel->dispatchEvent(*copy);
    EXPECT_EQ(t.log, (std::vector<std::string>{"stage"}));
}
