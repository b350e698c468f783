#pragma once

#include <memory>

#include "platform/display/Sprite.hpp"
#include "velmora/gl/Edge.hpp"

namespace velmora::gui {

class GuiHospital;

// One grid edge shown as hallway art, visible exactly while the edge is a
// hallway. The line variant is the hallway itself, centred on the edge; the
// floor variant is the strip of floor seen just below it, which the board
// stacks with the foundations. The view's origin is the edge's centre.
class GuiEdge : public platform::display::Sprite {
public:
    // The edge must outlive the view (the board's model, or the play scene's
    // own preview edge).
    GuiEdge(GuiHospital* gparent, const gl::Edge* edge, int gridX, int gridY, bool floor = false);

    virtual bool isHallway() const { return edge->isHallway; }
    virtual bool isHorizontal() const { return edge->getHorizontal(); }
    // Shows the art exactly while the edge is a hallway.
    virtual void draw();

    int getGridX() const { return gridX; }
    int getGridY() const { return gridY; }
    bool isFloor() const { return floor; }
    GuiHospital* getParent() const { return gparent; }
    // The art, shown or not.
    const std::shared_ptr<platform::display::Sprite>& getGfx() const { return gfx; }
    // The height of the art, also while it is hidden.
    double artHeight() const { return gfx->height(); }

    // Line art: 35 across a horizontal hallway, 210 along a vertical one.
    static constexpr double THICKNESS = 35;
    static constexpr double LENGTH = 210;

private:
    GuiHospital* gparent;
    const gl::Edge* edge;
    int gridX;
    int gridY;
    std::shared_ptr<platform::display::Sprite> gfx;
    bool floor;
};

}  // namespace velmora::gui
