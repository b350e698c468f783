/*
 * Shows the model's patient queue as a column of patient views rising from position 0. Model
 * signals add views, which grow in, or move leaving ones onto the parent layer. Each change
 * re-lays the column through setQueuePositions. When the column is longer than the visible length,
 * getSpacingOffset squeezes the part outside a scrolled window. Wheel and drag move scrollRatio
 * through doScroll, and clicks reach the board's callback, passed down through overlapping views
 * until one is hit. updateGui redraws each view after resetting the paramedic count that their
 * draws claim from.
 */
#include "velmora/gui/GuiPatientQueue.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Stage.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"

namespace velmora::gui {

using platform::display::Stage;
using platform::events::Event;
using platform::events::MouseEvent;
using platform::geom::Point;
using platform::tween::Tween;

namespace {

// The share of the visible length shown at full spacing.
constexpr double WINDOW = 0.8;
// A wheel delta of 3 gives doScroll -0.24, lowering scrollRatio.
constexpr double WHEEL_STEP = -0.08;
// Each unit of downward pointer travel scrolls by this share in doScroll.
constexpr double DRAG_STEP = 0.005;

MouseEvent& mouse(Event& event) {
    // The handlers below are registered only for mouse event types.
    return static_cast<MouseEvent&>(event);
}

}  // namespace

GuiPatientQueue::GuiPatientQueue(gl::PatientQueue* patientQueue, GuiHospital* gparent, PatientClicked patientClicked)
    : patientQueue(patientQueue), gparent(gparent), patientClicked(std::move(patientClicked)) {
    // Model changes reach the view through these connections, which end with the view.
    appearConnection = patientQueue->onPatientsAppear.connect(
        [this](gl::PatientList patients, bool atFront) { addNewPatients(patients, atFront); });
    removedConnection =
        patientQueue->onPatientsRemoved.connect([this](gl::PatientList patients) { removePatients(patients); });
    updateGui();

    addEventListener(MouseEvent::MOUSE_WHEEL, [this](Event& e) { eventMouseWheel(mouse(e)); });
    addEventListener(MouseEvent::MOUSE_DOWN, [this](Event& e) { eventMouseDown(mouse(e)); });
    addEventListener(MouseEvent::MOUSE_UP, [this](Event& e) { eventMouseUp(mouse(e)); });
    addEventListener(MouseEvent::MOUSE_MOVE, [this](Event& e) { eventMouseMove(mouse(e)); });
    // On the stage too, so that a drag goes on when the pointer leaves the
    // column. The handles end with the view.
    if (Stage* stage = Stage::current()) {
        stageMouseUp = stage->listen(MouseEvent::MOUSE_UP, [this](Event& e) { eventMouseUp(mouse(e)); });
        stageMouseMove = stage->listen(MouseEvent::MOUSE_MOVE, [this](Event& e) { eventMouseMove(mouse(e)); });
    }
}

GuiPatientQueue::~GuiPatientQueue() = default;

QueuePatientIterator GuiPatientQueue::guiPatientIterator(bool reverse) const {
    return QueuePatientIterator(this, reverse);
}

void GuiPatientQueue::addNewPatients(const gl::PatientList& patients, bool atFront) {
    for (const auto& patient : patients) {
        auto view = std::make_shared<GuiPatient>(patient, gparent);
        listenForClicks(view);
        // A patient added at the front goes to the top of the display list, and one added at the
        // back goes to index 0.
        if (atFront) {
            addChild(view);
        } else {
            addChildAt(view, 0);
        }
        // Remembered so that the next layout grows it in instead of sliding it.
        newArrivals.push_back(view);
    }
    // Any arrival scrolls the column back to its start.
    if (!patients.empty()) scrollRatio = 0;
    setQueuePositions();
}

void GuiPatientQueue::removePatients(const gl::PatientList& patients) {
    std::vector<std::shared_ptr<GuiPatient>> leaving;
    for (const auto& patient : patients) {
        // Views are collected first and moved afterwards, so the children do not change while the
        // iterator walks them.
        for (auto it = guiPatientIterator(); it.hasNext();) {
            auto view = it.next();
            if (view->getObject() == patient) leaving.push_back(view);
        }
    }
    for (const auto& view : leaving) {
        // Same place on screen, now on the board layer.
        view->setX(view->x() + x());
        view->setY(view->y() + y());
        if (parent()) {
            parent()->addChild(view);
        } else {
            removeChild(view.get());
        }
    }
    setQueuePositions();
}

bool GuiPatientQueue::paramedicsAvailable() {
    // Each call claims one more paramedic. With 2 in the model, the first two saveable patients
    // drawn get crosses, and the third call returns false.
    ++numParamedics;
    return gparent->getObject()->getPatientQueue().getNumParamedics() >= numParamedics;
}

void GuiPatientQueue::updateGui() {
    // The reset precedes the draws. Views are drawn in the same reverse order in which
    // setQueuePositions places them from y 0, so crosses go to those first.
    numParamedics = 0;
    for (auto it = guiPatientIterator(true); it.hasNext();) it.next()->draw();
}

std::shared_ptr<GuiPatient> GuiPatientQueue::pop(int index) {
    // The index counts from the top of the display list: with 5 children, pop(0) takes child 4 and
    // pop(4) takes child 0.
    const int child = numChildren() - index - 1;
    std::shared_ptr<GuiPatient> view;
    // A position past either end names no view: said, and nothing taken.
    if (child >= 0 && child < numChildren()) view = std::dynamic_pointer_cast<GuiPatient>(getChildAt(child));
    if (!view) {
        TRACE("GuiPatientQueue has non-GuiPatient child at pos " + std::to_string(index));
        return nullptr;
    }
    removeChild(view.get());
    // Its offset in the queue becomes an offset in the queue's parent for the caller.
    view->setX(view->x() + x());
    view->setY(view->y() + y());
    setQueuePositions();
    return view;
}

void GuiPatientQueue::setQueuePositions(bool instant) {
    const int n = numChildren();
    if (n == 0) return;
    // t is the visible length and e the length the column needs at full STEP spacing.
    const double t = visibleLength();
    const double e = STEP * (n - 1);
    const double period = instant ? 0 : GuiHospital::getPhasePeriod();
    double runningX = 0;
    int k = 0;
    for (auto it = guiPatientIterator(true); it.hasNext(); ++k) {
        auto view = it.next();
        const double w = STEP * k;
        // Example: for e = 2t and scrollRatio 0, views up to 0.8t keep y = -w, and the rest are
        // squeezed into the last 0.2t, the last view landing at -t.
        const double y = e > t ? -t * getSpacingOffset(e / t, scrollRatio, w / t) : -w;
        const double x = runningX;
        const auto found = std::find(newArrivals.begin(), newArrivals.end(), view);
        const bool arriving = found != newArrivals.end();
        if (arriving) newArrivals.erase(found);

        if (instant) {
            Tween::apply(view, {{"x", x}, {"y", y}});
        } else {
            // The idle animation ends before the move, and the timer restarts it once the move's
            // period is over.
            view->stopIdleAnimation();
            if (arriving) {
                // New views start scaled to nothing, transparent and ARRIVAL_DROP off their slot.
                Tween::apply(view, {{"x", x}, {"y", y - ARRIVAL_DROP}, {"scaleX", 0}, {"scaleY", 0}, {"alpha", 0}});
                // The grow-in is its own tween: a later layout that moves the
                // view must not leave it half grown.
                Tween::to(view, period, {{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}}, gparent->tweenOptions());
            }
            Tween::to(view, period, {{"x", x}, {"y", y}}, gparent->tweenOptions());
            std::weak_ptr<GuiPatient> weak = view;
            Tween::timer(
                period,
                [weak] {
                    if (auto v = weak.lock()) v->idleAnimation();
                },
                gparent->tweenOptions());
        }
        // Views alternate: the first at x 0, the second at ZIG, the third at 0.
        runningX = k % 2 == 0 ? ZIG : 0;
    }
}

// Maps c, a position as a share of the visible length, to a screen share; a is the total over the
// visible length and b the scroll ratio. The window from d to g maps linearly, with a cubic ease
// into [0, f] before it and into [F, 1] after it. With a = 2 and b = 1, c = 0.6 gives 0.025, c =
// 1.5 gives 0.5 and c = 2 gives 1.
double GuiPatientQueue::getSpacingOffset(double a, double b, double c) const {
    const double rest = 1 - WINDOW;
    const double f = rest * b;
    const double d = b * (a - WINDOW);
    const double g = d + WINDOW;
    const double F = f + WINDOW;
    if (c < d) return std::pow(c / d, 3) * f;
    if (c <= g) return c + f - d;
    return F + (1 - F) * (1 - std::pow(1 - (c - g) / (a - g), 3));
}

int GuiPatientQueue::patientViewCount() const {
    int count = 0;
    // Counts only what the iterator yields, which doScroll checks alongside numChildren.
    for (auto it = guiPatientIterator(); it.hasNext(); it.next()) ++count;
    return count;
}

void GuiPatientQueue::doScroll(double amount) {
    // With fewer than two views there is nothing to scroll, and the step
    // below would divide by zero.
    const int n = numChildren();
    if (n < 2 || patientViewCount() < 2) return;
    // Example: a visible length of 400, STEP·(n-1) = 800 and an amount of -0.24 lower scrollRatio
    // by 0.12 before the clamp to [0, 1].
    scrollRatio += visibleLength() * amount / (STEP * (n - 1));
    scrollRatio = std::clamp(scrollRatio, 0.0, 1.0);
    // Placed at once, which also stops the position tweens still running
    // from the last layout: left running, they would carry the views back
    // to their places before the scroll when they end.
    setQueuePositions(true);
}

void GuiPatientQueue::eventMouseWheel(MouseEvent& event) {
    doScroll(WHEEL_STEP * event.delta);
}

void GuiPatientQueue::eventMouseDown(MouseEvent& event) {
    scrollDragging = true;
    // The drag start is kept in the converted space that eventMouseMove compares against.
    scrollDragFrom = VelmoraMain::convertPoint({event.stageX, event.stageY});
}

void GuiPatientQueue::eventMouseUp(MouseEvent&) {
    scrollDragging = false;
}

void GuiPatientQueue::eventMouseMove(MouseEvent& event) {
    // A move with no button held ends any drag, covering a release that the up handlers never saw.
    if (!event.buttonDown) {
        scrollDragging = false;
        return;
    }
    if (!scrollDragging) return;
    const Point p = VelmoraMain::convertPoint({event.stageX, event.stageY});
    doScroll((p.y - scrollDragFrom.y) * DRAG_STEP);
    // The start moves to the current point, so each move scrolls only by its own step.
    scrollDragFrom = p;
}

void GuiPatientQueue::listenForClicks(const std::shared_ptr<GuiPatient>& view) {
    // Weak handles keep the listener from holding either the queue or the view alive.
    std::weak_ptr<GuiPatientQueue> queue = std::static_pointer_cast<GuiPatientQueue>(shared_from_this());
    std::weak_ptr<GuiPatient> weakView = view;
    view->addEventListener(MouseEvent::CLICK, [queue, weakView](Event& e) {
        auto q = queue.lock();
        auto v = weakView.lock();
        if (q && v) q->patientViewClicked(*v, mouse(e));
    });
}

void GuiPatientQueue::patientViewClicked(GuiPatient& view, MouseEvent& event) {
    auto shared = std::static_pointer_cast<GuiPatient>(view.shared_from_this());
    if (!patientClicked) return;
    // A patient already in a ward takes the click without the hit test.
    if (view.getObject()->getCurrentWard() != nullptr) {
        patientClicked(shared, event);
        return;
    }
    const Point p = VelmoraMain::convertPoint({event.stageX, event.stageY});
    // The view's centre in the board's parent space, from the board, queue and view offsets, is
    // compared with the converted pointer point.
    const double vx = gparent->x() + x() + view.x();
    const double vy = gparent->y() + y() + view.y();
    const double dx = p.x - vx;
    const double dy = p.y - vy;
    // The hit area is a circle of CLICK_RADIUS around that centre, whatever the view's bounds.
    if (dx * dx + dy * dy <= CLICK_RADIUS * CLICK_RADIUS) {
        patientClicked(shared, event);
        return;
    }
    // Overlapping views in the squeezed part of the column: the click
    // belongs to a view further back.
    if (view.parent() != this) return;
    const int index = getChildIndex(&view);
    // Index 0 has nothing behind it. Otherwise the event goes to the child just below, whose own
    // listener runs this test again and may pass it further down.
    if (index <= 0) return;
    if (auto behind = std::dynamic_pointer_cast<GuiPatient>(getChildAt(index - 1))) behind->dispatchEvent(event);
}

}  // namespace velmora::gui
