#pragma once

#include <memory>

namespace platform::display {
class Stage;
}

namespace platform::app {

// What runs the stage: the windowed Application or the HeadlessDriver of
// tests. Game code reaches the running one through current().
class Host {
public:
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    virtual display::Stage& stage() = 0;
    virtual std::shared_ptr<display::Stage> stagePtr() = 0;
    // Ends the frame loop after the current frame with this status.
    virtual void exit(int status = 0) = 0;

    // The most recently created host still alive, or null.
    static Host* current();

protected:
    Host();

private:
    Host* previous_ = nullptr;
};

}  // namespace platform::app
