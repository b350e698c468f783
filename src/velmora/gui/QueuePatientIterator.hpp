#pragma once

#include <memory>

namespace velmora::gui {

class GuiPatient;
class GuiPatientQueue;

// Walks the patient views of a queue view: from the back (display child 0)
// upward, or with `reverse` from the front (the top child) downward.
// Children that are not patient views are passed over. The queue view must
// outlive the walk.
class QueuePatientIterator {
public:
    explicit QueuePatientIterator(const GuiPatientQueue* guiPQ, bool reverse = false);

    // Stops on the next patient view in the walking direction.
    bool hasNext();
    // Only after hasNext() said true; null for any other child.
    std::shared_ptr<GuiPatient> next();

private:
    void step() { index += reverse ? -1 : 1; }
    bool inRange() const;

    const GuiPatientQueue* guiPQ;
    int index;
    bool reverse;
};

}  // namespace velmora::gui
