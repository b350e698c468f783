/*
 * Walks a queue view's display children by index in either direction. hasNext() advances the index
 * past any child that is not a patient view, and stops on the next patient. next() then casts the
 * child at that index and steps once.
 */
#include "velmora/gui/QueuePatientIterator.hpp"

#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"

namespace velmora::gui {

QueuePatientIterator::QueuePatientIterator(const GuiPatientQueue* guiPQ, bool reverse)
    : guiPQ(guiPQ), index(reverse ? guiPQ->numChildren() - 1 : 0), reverse(reverse) {}

bool QueuePatientIterator::inRange() const {
    // With reverse set, an empty queue starts at index -1, which is out of range at once.
    return reverse ? index >= 0 : index < guiPQ->numChildren();
}

bool QueuePatientIterator::hasNext() {
    for (; inRange(); step()) {
        if (dynamic_cast<GuiPatient*>(guiPQ->children()[static_cast<std::size_t>(index)].get())) return true;
    }
    return false;
}

std::shared_ptr<GuiPatient> QueuePatientIterator::next() {
    std::shared_ptr<GuiPatient> view;
    if (inRange()) view = std::dynamic_pointer_cast<GuiPatient>(guiPQ->children()[static_cast<std::size_t>(index)]);
    step();
    return view;
}

}  // namespace velmora::gui
