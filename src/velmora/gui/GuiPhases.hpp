#pragma once

#include <map>
#include <memory>

#include "platform/display/Sprite.hpp"
#include "velmora/gl/Phases.hpp"

namespace velmora::gl {
class Hospital;
}

namespace velmora::gui {

// The strip of turn-phase icons: one per phase from ACTION to NEW on a dark
// rounded panel, the current phase opaque and the others faded.
//
// The bar keeps a plain pointer to its hospital: the board view that owns the
// model outlives every bar the play scene or a card shows for it.
class GuiPhases : public platform::display::Sprite {
public:
    explicit GuiPhases(gl::Hospital* hospital);

    virtual gl::Hospital* getHospital() const { return hospital; }
    // Shows the model's current phase.
    virtual void update();

    // The icon of a phase; null for GAMEOVER, which has none.
    std::shared_ptr<platform::display::DisplayObject> getIcon(gl::Phases phase) const;

private:
    gl::Hospital* hospital;
    std::map<gl::Phases, std::shared_ptr<platform::display::DisplayObject>> phases;
};

}  // namespace velmora::gui
