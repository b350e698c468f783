/*
 * Walks the room view's children by index, skipping anything that is not a patient view, and hands
 * out each patient view once.
 */
#include "velmora/gui/RoomPatientIterator.hpp"

#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiRoom.hpp"

namespace velmora::gui {

RoomPatientIterator::RoomPatientIterator(const GuiRoom* guiR) : guiR(guiR) {}

bool RoomPatientIterator::hasNext() {
    // Stops on a patient's slot without passing it, so repeated calls agree, and next then
    // consumes that slot.
    for (; index < guiR->numChildren(); ++index) {
        if (dynamic_cast<GuiPatient*>(guiR->children()[static_cast<std::size_t>(index)].get())) return true;
    }
    return false;
}

std::shared_ptr<GuiPatient> RoomPatientIterator::next() {
    if (!hasNext()) return nullptr;
    return std::dynamic_pointer_cast<GuiPatient>(guiR->children()[static_cast<std::size_t>(index++)]);
}

}  // namespace velmora::gui
