#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gui/RoomPatientIterator.hpp"
#include "velmora/gui/UpdatableObject.hpp"

namespace velmora::gui {

class GuiHospital;
class GuiPatient;

// The view of one room: a cell of the board (ward, booster, lobby,
// obstruction, or an empty cell when the room is null), a room of the hand,
// or the room pictured on an information card. Its origin is the room's
// centre; on the board it stands at the centre of its cell.
//
// A ward shows its beds and cure rate as two rows of icons; an empty cell
// shows, half transparent, the beds and cure rate that the boosters around
// it would add to a ward built there; a booster being dragged shows the
// cells its area would cover.
class GuiRoom : public platform::display::Sprite {
public:
    static constexpr double ROOM_SIZE = 175;
    static constexpr double ICON_SIZE = 22;
    // Room art is 0.8 of a cell.
    static constexpr double ART_SIZE = 140;
    // Bed icons (and patient slots) are two cure icons apart.
    static constexpr double BED_STEP = 2 * ICON_SIZE;
    static constexpr double BED_ICON_SIZE = 1.6 * ICON_SIZE;
    // An empty cell's bonus never shows more than this many cure icons.
    static constexpr int MAX_BACKGROUND_CURE_RATE = 9;
    static constexpr std::uint32_t AREA_COLOUR = 0xF7F12C;
    static constexpr double AREA_ALPHA = 0.3;

    // `gparent` is the board the room belongs to (hand and card views get it
    // too); it must outlive the view. Without `gfxNum` an obstruction draws
    // its art variant from the board's cosmetic stream.
    GuiRoom(std::shared_ptr<gl::Room> room, GuiHospital* gparent, std::optional<int> gfxNum = std::nullopt);
    ~GuiRoom() override;

    GuiRoom(const GuiRoom&) = delete;
    GuiRoom& operator=(const GuiRoom&) = delete;

    // A dragged hand room back at rest: no preview, default ward values.
    virtual void resetPlace();
    // An empty cell's bonus from the boosters now on the grid.
    virtual void updateBoosterEffects(const gl::Hospital& hospital);
    // Redraws the icons and, for a booster with showArea, the area preview
    // around (placeAtX, placeAtY) on a grid of targetHospitalSize.
    virtual void draw(bool showArea = false);
    // The refresh after every action and phase.
    virtual void updateGui();
    virtual const std::shared_ptr<gl::Room>& getObject() const { return room; }
    virtual GuiHospital* getParent() const { return gparent; }
    virtual std::string getFlavourText() const;
    virtual std::optional<int> getGfxNum() const { return gfxNum; }

    // Grid size of the area preview (-1: no preview), and the cell the view
    // stands on or is previewed over (-1 until set).
    int targetHospitalSize = -1;
    int placeAtX = -1;
    int placeAtY = -1;

    // Read-only access for the information card and tests.
    int getBackgroundCureRate() const { return backgroundCureRate; }
    int getBackgroundCapacity() const { return backgroundCapacity; }
    const std::vector<std::shared_ptr<UpdatableObject>>& getUpdatables() const { return updatables; }
    const std::shared_ptr<platform::display::Sprite>& getRoomGfx() const { return roomgfx; }
    const std::shared_ptr<platform::display::Sprite>& getCapGfx() const { return capgfx; }
    const std::shared_ptr<platform::display::Sprite>& getCureGfx() const { return curegfx; }

    // Room art at 140 x 140 centred on the origin, cached; area pictures are
    // drawn over the art before it is scaled, so they scale with it.
    static std::shared_ptr<platform::display::Sprite> makeArt(
        const std::shared_ptr<const platform::svg::SvgDocument>& art,
        const std::shared_ptr<const platform::svg::SvgDocument>& area1 = nullptr,
        const std::shared_ptr<const platform::svg::SvgDocument>& area2 = nullptr);

    // Patients of a ward, in up to three slots in display order.
    virtual RoomPatientIterator guiPatientIterator() const;
    // Walks the view of a patient that has just entered the ward into its
    // slot; the view stands on the board layer, as does this room view.
    virtual void addPatient(const std::shared_ptr<GuiPatient>& view);
    // The view of a patient leaving for another ward, lifted onto the board
    // layer at the same screen place; null when the room has none.
    virtual std::shared_ptr<GuiPatient> popPatient(const std::shared_ptr<gl::Patient>& patient);
    // The view of a patient sent back to the queue, dropped.
    virtual void removePatient(const std::shared_ptr<gl::Patient>& patient);
    // A view's slot in this room's coordinates; one not yet in the room gets
    // the slot after every view present or walking in.
    virtual platform::geom::Point getPatientPosition(const GuiPatient& view) const;
    virtual void setPatientPositions();
    // The ward's after-curing callback: redraws the patients and lifts the
    // cured ones onto the board layer at their screen places.
    virtual void updateCuredPatients();
    // Bounds in the space of `space`, without the patient views.
    platform::geom::Rectangle getRect(const platform::display::DisplayObject* space) const override;
    int getPatientsToAdd() const { return patientsToAdd; }

private:
    void drawAreaPreview();
    void drawWardIcons();
    // Trims or extends a row of bed icons to `count`, newest beneath.
    static void setBedIcons(platform::display::Sprite& row, int count,
                            const std::shared_ptr<const platform::svg::SvgDocument>& art);
    // Trims or extends a row of cure icons to `count`, grouped by
    // `firstGroup` (2 or 3) and centred on the view.
    static void setCureIcons(platform::display::Sprite& row, int count, int firstGroup);

    std::shared_ptr<gl::Room> room;
    GuiHospital* gparent;
    int backgroundCureRate = 0;
    int backgroundCapacity = 0;

protected:
    // Patient views still walking into this room.
    int patientsToAdd = 0;

private:
    std::vector<std::shared_ptr<UpdatableObject>> updatables;
    std::shared_ptr<platform::display::Sprite> roomgfx;
    std::shared_ptr<platform::display::Sprite> capgfx;
    std::shared_ptr<platform::display::Sprite> curegfx;
    std::optional<int> gfxNum;
    // The ward's after-curing handler ends with the view.
    gl::CallbackConnection afterCuringConnection;
};

}  // namespace velmora::gui
