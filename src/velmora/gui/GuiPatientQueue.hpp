#pragma once

#include <functional>
#include <list>
#include <memory>

#include "platform/display/Sprite.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/geom/Point.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/PatientQueue.hpp"
#include "velmora/gui/QueuePatientIterator.hpp"

namespace velmora::gui {

class GuiHospital;
class GuiPatient;

// The waiting patients as a zig-zag column beside the board: the front
// patient at the bottom (y 0), each later one 33 higher and alternately
// 26.4 to the right. A column longer than the backdrop is squeezed at its
// ends (a fisheye) and scrolls with the wheel or by dragging.
//
// Display children are patient views only, the back of the queue first:
// queue position I (0 = front) is child numChildren - 1 - I.
//
// The board owns the view and must outlive it. Its model callbacks and its
// stage listeners end with it, so a dropped board's queue never hears of the
// pointer again.
class GuiPatientQueue : public platform::display::Sprite {
public:
    using PatientClicked = std::function<void(const std::shared_ptr<GuiPatient>&, platform::events::MouseEvent&)>;

    static constexpr double STEP = 33;
    static constexpr double ZIG = 26.4;
    static constexpr double FREE_LENGTH = 110;
    static constexpr double CLICK_RADIUS = 22;
    static constexpr double ARRIVAL_DROP = 60;

    GuiPatientQueue(gl::PatientQueue* patientQueue, GuiHospital* gparent, PatientClicked patientClicked);
    ~GuiPatientQueue() override;

    GuiPatientQueue(const GuiPatientQueue&) = delete;
    GuiPatientQueue& operator=(const GuiPatientQueue&) = delete;

    virtual QueuePatientIterator guiPatientIterator(bool reverse = false) const;
    // The model's arrivals (at the back) or one patient put back at the front.
    virtual void addNewPatients(const gl::PatientList& patients, bool atFront = false);
    // Cured or dead patients leave for the board at the same screen place.
    virtual void removePatients(const gl::PatientList& patients);
    // Counts one more savable patient; whether a paramedic save covers it.
    virtual bool paramedicsAvailable();
    // Redraws every view front first and hands out the paramedic crosses.
    virtual void updateGui();
    virtual void setQueuePositions(bool instant = false);
    // Takes out the view at queue position `index` (0 = front), already in
    // the board's coordinates; null when there is no patient view there.
    virtual std::shared_ptr<GuiPatient> pop(int index = 0);
    virtual gl::PatientQueue* getObject() const { return patientQueue; }
    virtual void eventMouseWheel(platform::events::MouseEvent& event);
    virtual void eventMouseDown(platform::events::MouseEvent& event);
    virtual void eventMouseUp(platform::events::MouseEvent& event);
    virtual void eventMouseMove(platform::events::MouseEvent& event);
    // Moves the scroll position and re-lays the column at once.
    virtual void doScroll(double amount = 0);
    // The fisheye: a column of length a (in visible lengths) at scroll
    // position b; where the point c along it is shown, 0 .. 1.
    virtual double getSpacingOffset(double a, double b, double c) const;

    double getScrollRatio() const { return scrollRatio; }
    bool isScrollDragging() const { return scrollDragging; }
    int getNumParamedics() const { return numParamedics; }
    // The visible length of the column.
    double visibleLength() const { return scrollLength - FREE_LENGTH; }

private:
    void listenForClicks(const std::shared_ptr<GuiPatient>& view);
    void patientViewClicked(GuiPatient& view, platform::events::MouseEvent& event);
    int patientViewCount() const;

    gl::PatientQueue* patientQueue;
    GuiHospital* gparent;
    std::list<std::shared_ptr<GuiPatient>> newArrivals;
    int numParamedics = 0;
    PatientClicked patientClicked;
    double scrollLength = 481.5;
    double scrollRatio = 0;
    bool scrollDragging = false;
    platform::geom::Point scrollDragFrom;

    gl::CallbackConnection appearConnection;
    gl::CallbackConnection removedConnection;
    platform::events::ListenerHandle stageMouseUp;
    platform::events::ListenerHandle stageMouseMove;
};

}  // namespace velmora::gui
