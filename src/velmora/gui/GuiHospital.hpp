#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/geom/Point.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/gl/Callback.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gui/FoundationEntry.hpp"
#include "velmora/gui/HallwayTarget.hpp"

namespace platform::tween {
class TweenGroup;
}

namespace velmora::gui {

class GuiEdge;
class GuiPatient;
class GuiPatientQueue;
class GuiRoom;

// The on-screen board of one level. It builds and owns the rules model,
// draws the grass, the foundations, the hallways, the queue backdrop and the
// border, holds one room view per cell (and the queue view), animates what
// comes into view, and turns pointer positions into cells and edges for the
// play scene.
//
// Coordinates: the origin is the centre of the grid, cells are 175 units,
// so a 5 x 5 grid spans -437.5 .. 437.5 on both axes. The play scene puts
// the board at (-152.5, 0) in the design area.
//
// Every tween and timer of the board and of its child views runs in the
// scene's tween group (getTweenGroup), so the scene can pause or end them
// together.
class GuiHospital : public platform::display::Sprite {
public:
    using PatientClickHandler = std::function<void(const std::shared_ptr<GuiPatient>&, platform::events::MouseEvent&)>;
    using RoomClickHandler = std::function<void(const std::shared_ptr<GuiRoom>&, platform::events::MouseEvent&)>;
    using TweenGroupPtr = std::shared_ptr<platform::tween::TweenGroup>;

    static constexpr double CELL = 175;
    static constexpr int DEFAULT_SIZE = 5;
    // The border picture and the design area it covers.
    static constexpr double AREA_WIDTH = 1200;
    static constexpr double AREA_HEIGHT = 900;
    static constexpr double DEFAULT_PHASE_PERIOD = 0.3;
    // Stored periods outside (0, MAX_PHASE_PERIOD] are not believed.
    static constexpr double MAX_PHASE_PERIOD = 10;

    GuiHospital(const std::string& seed, const std::string& type, PatientClickHandler patientClicked,
                int size = DEFAULT_SIZE, TweenGroupPtr tweenGroup = nullptr);
    ~GuiHospital() override;

    GuiHospital(const GuiHospital&) = delete;
    GuiHospital& operator=(const GuiHospital&) = delete;

    virtual gl::Random& getRandom() { return random; }
    // One room view per cell, column by column, the bottom row first.
    virtual void addInitialRooms(RoomClickHandler roomClicked);
    virtual const std::vector<std::shared_ptr<GuiRoom>>& getRooms() const { return rooms; }
    // Null until the queue view is built.
    virtual std::shared_ptr<GuiPatientQueue> getGuiPatientQueue() const { return patientQueue; }
    // Foundations, empty plots and hallways from the model; without
    // `instant`, new foundations drop in.
    virtual void draw(bool instant = false);
    virtual const std::shared_ptr<gl::Hospital>& getObject() const { return hospital; }
    // Builds the room of a hand room view on cell (x, y); false (and nothing
    // changed) when the model refuses.
    virtual bool placeRoom(int x, int y, const std::shared_ptr<GuiRoom>& view);
    virtual std::shared_ptr<GuiRoom> getGuiLobby() const;
    virtual void updateGui();
    // The cell under a design-area point, not clamped (callers check).
    virtual platform::geom::Point getRoomIndexAtPoint(const platform::geom::Point& p) const;
    virtual void eventMouseUp(platform::events::MouseEvent& event);
    // The grid edge nearest to a design-area point; none outside the grid or
    // equally near both kinds of grid line.
    virtual std::optional<HallwayTarget> getHallwayFromPoint(const platform::geom::Point& p) const;
    virtual bool placeHallway(bool horizontal, int x, int y);
    virtual void hidePredictedFoundations();
    virtual void showPredictedFoundation(int x, int y);
    virtual void showPredictedFoundations(bool horizontal, int x, int y);

    // Seconds of one phase, and of every board animation. Stored in the
    // "options" record as "phaseDuration" {period}.
    static double getPhasePeriod();
    static void setPhasePeriod(double period);

    const TweenGroupPtr& getTweenGroup() const { return tweenGroup; }
    // Options for a tween or timer of this board or its views: the given
    // easing, in the board's tween group.
    platform::tween::TweenOptions tweenOptions(platform::tween::Ease ease = platform::tween::Ease::ExpoOut) const;

    // Geometry, in the board's own coordinates.
    double cellLeft(int x) const { return x * CELL - gridWidth() / 2; }
    double cellTop(int y) const { return y * CELL - gridWidth() / 2; }
    platform::geom::Point cellCentre(int x, int y) const;
    double gridWidth() const { return getSize() * CELL; }
    int getSize() const { return hospital->getSize(); }
    // Key of a cell in foundationMap and emptyMap.
    int cellKey(int x, int y) const { return x * getSize() + y; }

    // Called on a mouse release over the board with the cell index, which
    // may lie outside the grid. The play scene installs its place-or-replace
    // handler here.
    gl::Callback<int, int> mouseUpOnIndex;

    // The ground and the edge views, readable for the play scene's previews
    // and for tests.
    const std::vector<std::shared_ptr<GuiEdge>>& getEdges() const { return edges; }
    const std::vector<std::shared_ptr<GuiEdge>>& getEdgeFloors() const { return edgeFloors; }
    const std::shared_ptr<platform::display::Sprite>& getEdgeContainer() const { return edgeContainer; }
    const std::shared_ptr<platform::display::Sprite>& getFloorContainer() const { return floorContainer; }
    const std::map<int, FoundationEntry>& getFoundationMap() const { return foundationMap; }
    const std::map<int, std::shared_ptr<platform::display::Sprite>>& getEmptyMap() const { return emptyMap; }
    const std::shared_ptr<platform::display::Sprite>& getQueueBackdrop() const { return queueBackdrop; }
    const std::shared_ptr<platform::display::Sprite>& getBorder() const { return border; }
    // Where the queue view stands.
    platform::geom::Point queuePosition() const;

    // Grass tufts: rotations and sizes are random, colour is not. The tuft
    // erases what lies under it inside the floor container.
    static constexpr std::uint32_t TUFT_COLOUR = 0x000000;

    // The patient side. Model callbacks: a patient sent back from a ward to
    // the queue, one moved between wards, one admitted from the queue
    // (`index` its queue position, 0 = front).
    virtual void kickPatientFromRoom(const std::shared_ptr<gl::Room>& room,
                                     const std::shared_ptr<gl::Patient>& patient);
    virtual void movePatientRoomToRoom(const std::shared_ptr<gl::Room>& from, const std::shared_ptr<gl::Room>& to,
                                       const std::shared_ptr<gl::Patient>& patient);
    virtual void movePatientToRoom(int index, const std::shared_ptr<gl::Room>& room);
    // The patient views' heal and hurt relays, to their effects.
    virtual void onPatientHealed(GuiPatient& patientView);
    virtual void onPatientHurt(GuiPatient& patientView);

protected:
    // Patient views handed over by the queue view and the room views are
    // added to the board directly.

private:
    // Ground: one pass over the grid positions, stacking the floor container
    // band by band (see the .cpp).
    void buildGround();
    std::shared_ptr<platform::display::Sprite> makeGrassTuft(double tileX, double y);
    void makeEdgeViews(bool horizontal, int x, int y,
                       std::vector<std::shared_ptr<platform::display::DisplayObject>>& lower);
    void buildQueueBackdrop();
    void buildBorder();
    // Per cell, for draw(): true when the foundation starts to drop in.
    struct Drop {
        std::shared_ptr<platform::display::Sprite> sprite;
        int index = -1;
    };
    std::optional<Drop> foundationPass(int x, int y, bool instant);
    void emptyPlotPass(int x, int y);
    std::shared_ptr<GuiHospital> self();

    static double storePhasePeriod(double period);

    std::shared_ptr<gl::Hospital> hospital;
    std::vector<std::shared_ptr<GuiRoom>> rooms;
    std::shared_ptr<GuiPatientQueue> patientQueue;
    std::vector<std::shared_ptr<GuiEdge>> edges;
    std::shared_ptr<platform::display::Sprite> edgeContainer;
    std::vector<std::shared_ptr<GuiEdge>> edgeFloors;
    std::map<int, FoundationEntry> foundationMap;
    std::shared_ptr<platform::display::Sprite> floorContainer;
    std::map<int, std::shared_ptr<platform::display::Sprite>> emptyMap;
    gl::Random random;

    PatientClickHandler patientClicked;
    TweenGroupPtr tweenGroup;
    std::shared_ptr<platform::display::Sprite> queueBackdrop;
    std::shared_ptr<platform::display::Sprite> border;

    // The board's model callbacks end with it.
    gl::CallbackConnection kickedConnection;
    gl::CallbackConnection movedConnection;
    gl::CallbackConnection admittedConnection;

    static inline double phasePeriod = DEFAULT_PHASE_PERIOD;
};

}  // namespace velmora::gui
