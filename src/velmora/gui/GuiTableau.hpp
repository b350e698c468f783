#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/geom/Rectangle.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/gl/Callback.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/Tableau.hpp"

namespace platform::tween {
class TweenGroup;
}

namespace velmora::gl {
class Hospital;
class Room;
}  // namespace velmora::gl

namespace velmora::gui {

class GuiHospital;
class GuiRoom;

// The hand: the rooms the player may build, as room views in a sorted
// zig-zag column over a background beside the board. Dealt rooms slide in
// from the right, discarded ones slide out to the right and shrink.
//
// Display children: the background first, then one room view per hand room.
// The board must outlive the view; the model hand's callbacks end with it.
class GuiTableau : public platform::display::Sprite {
public:
    using RoomClicked = std::function<void(const std::shared_ptr<GuiRoom>&, platform::events::MouseEvent&)>;
    using TweenGroupPtr = std::shared_ptr<platform::tween::TweenGroup>;

    static constexpr double COLUMN_LENGTH = 795;
    static constexpr double ZIG = 8.75;
    static constexpr double BACKGROUND_WIDTH = 178.75;
    static constexpr double BACKGROUND_LEFT = -85;
    static constexpr double BACKGROUND_TOP = -75;
    static constexpr double ARRIVAL_SHIFT = 350;
    static constexpr double DISCARD_SHIFT = 175;
    static constexpr double DISCARD_SCALE = 0.5;

    // Creates the model hand: one step of the hospital's generator, so the
    // hand view must be built right after the board.
    GuiTableau(gl::Hospital* hospital, GuiHospital* board, RoomClicked roomClicked, TweenGroupPtr tweenGroup = nullptr);
    ~GuiTableau() override;

    GuiTableau(const GuiTableau&) = delete;
    GuiTableau& operator=(const GuiTableau&) = delete;

    // The model's rooms dealt.
    virtual void addRooms(const std::vector<std::shared_ptr<gl::Room>>& rooms);
    // The model's hand emptied: every view slides out.
    virtual void removeAllRooms();
    virtual const std::shared_ptr<gl::Tableau>& getObject() const { return tableau; }
    // The background's rectangle in the space of `space`.
    virtual platform::geom::Rectangle getHighlightRect(const platform::display::DisplayObject* space) const;
    virtual void setHandPositions(bool instant = false);
    // Room views in descending order of their rooms' text forms.
    virtual void sort();
    // -1, 0 or 1 by the rooms' text forms, byte by byte.
    virtual int compareRooms(const gl::Room& a, const gl::Room& b) const;
    // The room view under a press, topmost first, to `mouseDown`.
    virtual void eventMouseDown(platform::events::MouseEvent& event);
    // The room views in the hand's order (the order the layout stacks them
    // in, top first): the view at `index`, or null past the last; and the
    // index of `view`, or -1 when it is not in the hand.
    std::shared_ptr<GuiRoom> getRoomView(int index) const;
    int getRoomIndex(const GuiRoom& view) const;
    int getRoomViewCount() const;
    // The hand's bounds without its room views.
    platform::geom::Rectangle getRect(const platform::display::DisplayObject* space) const override;

    // The play scene's select-room handler.
    gl::Callback<const std::shared_ptr<GuiRoom>&> mouseDown;

    const std::shared_ptr<platform::display::Sprite>& getBackground() const { return backgroundGraphic; }

private:
    platform::tween::TweenOptions options(platform::tween::Ease ease = platform::tween::Ease::ExpoOut) const;

    std::shared_ptr<gl::Tableau> tableau;
    GuiHospital* gparent;
    std::list<std::shared_ptr<GuiRoom>> newArrivals;
    std::shared_ptr<platform::display::Sprite> backgroundGraphic;
    RoomClicked roomClicked;
    TweenGroupPtr tweenGroup;

    gl::CallbackConnection roomsAddedConnection;
    gl::CallbackConnection emptyConnection;
};

}  // namespace velmora::gui
