/*
 * Shows the model hand as room views beside the board. The constructor creates the model hand and
 * connects its dealt and emptied signals to addRooms and removeAllRooms. Both of those end in
 * setHandPositions, which sorts the room views and lays them out, sliding the views recorded in
 * newArrivals in from the right. Discarded views move to the tableau's parent so they can finish
 * their exit tween after leaving the hand. Lookups by index count only room views in display
 * order, skipping the background.
 */
#include "velmora/gui/GuiTableau.hpp"

#include <algorithm>

#include "velmora/VelmoraMain.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::events::Event;
using platform::events::MouseEvent;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {

// Room views are 140 high; the background leaves 5 above the first and
// below the last room of a default hand.
constexpr double ROOM_HEIGHT = 140;
constexpr double BACKGROUND_MARGIN = 10;

// The last room of a full hand sits (size − 1) steps of COLUMN_LENGTH / size down, and the room's
// height and the margin are added below it. With a size of 4: 3 × 795 / 4 = 596.25, plus 150 gives
// 746.25.
double backgroundHeight() {
    constexpr double size = gl::Tableau::DEFAULT_SIZE;
    return (size - 1) * GuiTableau::COLUMN_LENGTH / size + ROOM_HEIGHT + BACKGROUND_MARGIN;
}

}  // namespace

GuiTableau::GuiTableau(gl::Hospital* hospital, GuiHospital* board, RoomClicked roomClicked, TweenGroupPtr tweenGroup)
    : tableau(std::make_shared<gl::Tableau>(hospital)),
      gparent(board),
      roomClicked(std::move(roomClicked)),
      tweenGroup(std::move(tweenGroup)) {
    // The handlers capture this, so the connections are kept as members and live no longer than
    // the view.
    roomsAddedConnection =
        tableau->roomsAdded.connect([this](std::vector<std::shared_ptr<gl::Room>> rooms) { addRooms(rooms); });
    emptyConnection = tableau->emptyTableau.connect([this] { removeAllRooms(); });

    backgroundGraphic = std::make_shared<Sprite>();
    backgroundGraphic->graphics().drawSvg(Resources::getTableauGraphic());
    backgroundGraphic->setHeight(backgroundHeight());
    backgroundGraphic->setWidth(BACKGROUND_WIDTH);
    backgroundGraphic->setX(BACKGROUND_LEFT);
    backgroundGraphic->setY(BACKGROUND_TOP);
    backgroundGraphic->setCacheAsBitmap(true);
    addChild(backgroundGraphic);
}

GuiTableau::~GuiTableau() = default;

// Every tween the view starts goes into the one group given to the constructor; the ease defaults
// to ExpoOut.
TweenOptions GuiTableau::options(Ease ease) const {
    TweenOptions o;
    o.ease = ease;
    o.group = tweenGroup;
    return o;
}

void GuiTableau::addRooms(const std::vector<std::shared_ptr<gl::Room>>& rooms) {
    for (const auto& room : rooms) {
        auto view = std::make_shared<GuiRoom>(room, gparent);
        // The listener is stored on the view, so it holds the view weakly; a strong capture would
        // keep the view alive through its own listener.
        std::weak_ptr<GuiRoom> weakView = view;
        // The handler is copied: a placed room keeps answering clicks on the
        // board after the hand is gone.
        view->addEventListener(MouseEvent::CLICK, [clicked = roomClicked, weakView](Event& e) {
            if (auto v = weakView.lock()) {
                if (clicked) clicked(v, static_cast<MouseEvent&>(e));
            }
        });
        addChild(view);
        // Marks the view so the next layout places it off to the right and slides it in.
        newArrivals.push_back(view);
    }
    setHandPositions();
}

void GuiTableau::removeAllRooms() {
    auto* holder = parent();
    // The hand's index in its parent, or -1 when the hand has no parent.
    const int k = holder ? holder->getChildIndex(this) : -1;
    std::vector<std::shared_ptr<GuiRoom>> leaving;
    // Collected first, because removing children while walking children() would change the list
    // being walked.
    for (const auto& child : children()) {
        if (auto view = std::dynamic_pointer_cast<GuiRoom>(child)) leaving.push_back(view);
    }
    const double period = GuiHospital::getPhasePeriod();
    int n = 0;
    for (const auto& view : leaving) {
        removeChild(view.get());
        // Without a parent there is nowhere to animate, so the view is only dropped.
        if (!holder) continue;
        // Adding the hand's offset keeps the view where it stood once it belongs to the parent;
        // the hand's scale is not applied.
        view->setX(view->x() + x());
        view->setY(view->y() + y());
        // Each view goes directly above the hand and pushes those moved before it upward, so the
        // last view moved ends lowest.
        holder->addChildAt(view, k + 1);
        auto o = options(Ease::SineIn);
        // Exits are staggered by a tenth of a period: with a period of 1 the views start at 0,
        // 0.1, 0.2 and so on.
        o.delay = period * n * 0.1;
        std::weak_ptr<GuiRoom> weakView = view;
        // When the tween finishes, the view takes itself off whatever parent it has at that
        // moment, if the view still exists.
        o.onComplete = [weakView] {
            auto v = weakView.lock();
            if (v && v->parent()) v->parent()->removeChild(v.get());
        };
        Tween::to(view, period,
                  {{"x", view->x() + DISCARD_SHIFT}, {"scaleX", DISCARD_SCALE}, {"scaleY", DISCARD_SCALE}}, o);
        ++n;
    }
    setHandPositions();
}

Rectangle GuiTableau::getHighlightRect(const DisplayObject* space) const {
    return backgroundGraphic->getRect(space);
}

// Only room views are counted, so index 0 is the first room view in display order even though the
// background comes before it.
std::shared_ptr<GuiRoom> GuiTableau::getRoomView(int index) const {
    if (index < 0) return nullptr;
    for (const auto& child : children()) {
        auto view = std::dynamic_pointer_cast<GuiRoom>(child);
        // The post-decrement returns the view once the count of room views still to skip reaches
        // zero.
        if (view && index-- == 0) return view;
    }
    return nullptr;
}

int GuiTableau::getRoomIndex(const GuiRoom& view) const {
    int index = 0;
    for (const auto& child : children()) {
        // Checked before counting, so the index is the number of room views before this one; a
        // child that is not found yields -1.
        if (child.get() == &view) return index;
        if (std::dynamic_pointer_cast<GuiRoom>(child)) ++index;
    }
    return -1;
}

int GuiTableau::getRoomViewCount() const {
    int count = 0;
    for (const auto& child : children()) count += std::dynamic_pointer_cast<GuiRoom>(child) != nullptr;
    return count;
}

Rectangle GuiTableau::getRect(const DisplayObject* space) const {
    // Measured with the room views taken off for the moment; they go back
    // before anyone can see.
    auto& self = const_cast<GuiTableau&>(*this);
    std::vector<std::shared_ptr<GuiRoom>> rooms;
    for (const auto& child : children()) {
        if (auto view = std::dynamic_pointer_cast<GuiRoom>(child)) rooms.push_back(view);
    }
    for (const auto& view : rooms) self.removeChild(view.get());
    const Rectangle bounds = DisplayObject::getRect(space);
    // Back on top; the next layout sorts them again.
    for (const auto& view : rooms) self.addChild(view);
    return bounds;
}

// std::string::compare may return any negative or positive value; it is narrowed to -1, 0 or 1
// because sort tests for exactly -1.
int GuiTableau::compareRooms(const gl::Room& a, const gl::Room& b) const {
    const auto ta = a.toString();
    const auto tb = b.toString();
    const int c = ta.compare(tb);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

void GuiTableau::sort() {
    const int n = numChildren();
    for (int i = 0; i < n; ++i) {
        // Children that are not room views, such as the background, are never moved or compared.
        if (!dynamic_cast<GuiRoom*>(getChildAt(i).get())) continue;
        for (int j = i + 1; j < n; ++j) {
            // Fetched again on each pass because a swap changes which view sits at i.
            auto* at = dynamic_cast<GuiRoom*>(getChildAt(i).get());
            auto* later = dynamic_cast<GuiRoom*>(getChildAt(j).get());
            if (!later || !at->getObject() || !later->getObject()) continue;
            // A later view with a greater text form moves to i, so room views end in descending
            // order. For example, rooms "A", "C", "B" at 1 to 3 become C, A, B at i = 1, then C,
            // B, A at i = 2.
            if (compareRooms(*at->getObject(), *later->getObject()) == -1) swapChildrenAt(i, j);
        }
    }
}

void GuiTableau::setHandPositions(bool instant) {
    // A model hand without a positive maximum falls back to the default size, which keeps the step
    // finite.
    const int maxSize = tableau->getMaxSize() > 0 ? tableau->getMaxSize() : gl::Tableau::DEFAULT_SIZE;
    // For example, a maximum of 5 gives a step of 159 between rooms.
    const double step = COLUMN_LENGTH / maxSize;
    sort();

    double x = 0;
    double y = 0;
    const int n = numChildren();
    for (int i = 0; i < n; ++i) {
        auto view = std::dynamic_pointer_cast<GuiRoom>(getChildAt(i));
        if (!view) continue;
        // An arriving view is taken off newArrivals as it is placed, so it slides in only once.
        const auto found = std::find(newArrivals.begin(), newArrivals.end(), view);
        const bool arriving = found != newArrivals.end();
        if (arriving) newArrivals.erase(found);

        if (instant) {
            Tween::apply(view, {{"x", x}, {"y", y}});
        } else if (arriving) {
            const double period = GuiHospital::getPhasePeriod();
            // The view is placed at its final height but ARRIVAL_SHIFT to the right. It is then
            // tweened left after half a period plus a tenth of a period per child index, so later
            // views follow earlier ones.
            Tween::apply(view, {{"y", y}, {"x", x + ARRIVAL_SHIFT}});
            auto o = options(Ease::SineOut);
            o.delay = period * (i * 0.1 + 0.5);
            Tween::to(view, period, {{"x", x}}, o);
        } else {
            Tween::to(view, GuiHospital::getPhasePeriod(), {{"x", x}, {"y", y}}, options());
        }

        if (y < COLUMN_LENGTH) {
            y += step;
            // The parity of the child index picks the direction, so room views alternate between
            // two x positions 8.75 apart. With the background at index 0, index 1 stands at x 0,
            // index 2 at 8.75 and index 3 at 0 again.
            x += i % 2 == 1 ? ZIG : -ZIG;
        } else {
            // A hand longer than the column goes on in a column to the left.
            x -= step;
            y = 0;
        }
    }
}

void GuiTableau::eventMouseDown(MouseEvent& event) {
    const Point p = VelmoraMain::convertPoint({event.stageX, event.stageY});
    // Walking from the last child down means the topmost view under the press wins, and only that
    // one is reported.
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto view = std::dynamic_pointer_cast<GuiRoom>(getChildAt(i));
        if (!view) continue;
        // A view's position is taken as its centre in the hand's parent space, and the test is a
        // box of the view's width and height around it; a press exactly on an edge misses.
        const double cx = view->x() + x();
        const double cy = view->y() + y();
        const double w = view->width();
        const double h = view->height();
        if (cx - w / 2 < p.x && p.x < cx + w / 2 && cy - h / 2 < p.y && p.y < cy + h / 2) {
            mouseDown(view);
            return;
        }
    }
}

}  // namespace velmora::gui
