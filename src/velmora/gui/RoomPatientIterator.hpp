#pragma once

#include <memory>

namespace velmora::gui {

class GuiPatient;
class GuiRoom;

// Walks the patient views inside a room view in slot order (display order,
// from the first child after the room's own parts). The room view must
// outlive the walk.
class RoomPatientIterator {
public:
    // The room's own parts come first: art, bed row and cure row.
    static constexpr int FIRST_PATIENT_CHILD = 3;

    explicit RoomPatientIterator(const GuiRoom* guiR);

    bool hasNext();
    // Only after hasNext() said true.
    std::shared_ptr<GuiPatient> next();

private:
    const GuiRoom* guiR;
    int index = FIRST_PATIENT_CHILD;
};

}  // namespace velmora::gui
