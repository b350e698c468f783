#include "velmora/gui/GuiEdge.hpp"

#include <cmath>

#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::Sprite;

GuiEdge::GuiEdge(GuiHospital* gparent, const gl::Edge* edge, int gridX, int gridY, bool floor)
    : gparent(gparent), edge(edge), gridX(gridX), gridY(gridY), floor(floor) {
    const bool horizontal = edge->getHorizontal();
    gfx = std::make_shared<Sprite>();
    gfx->graphics().drawSvg(floor ? Resources::getHallwayFloorGraphic() : Resources::getHallwayGraphic(horizontal));
    double ratio = gfx->width() / gfx->height();
    // Missing art measures nothing; keep the sizes finite.
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 1;
    if (floor) {
        // Both strips have the height the floor art has when 35 wide; the
        // strip starts where the line art ends below the edge's centre.
        gfx->setHeight(THICKNESS / ratio);
        gfx->setWidth(horizontal ? LENGTH : THICKNESS);
        gfx->setX(-gfx->width() * 0.5);
        gfx->setY(horizontal ? THICKNESS / 2 : LENGTH / 2);
    } else {
        gfx->setHeight(horizontal ? THICKNESS : LENGTH);
        gfx->setWidth(gfx->height() * ratio);
        gfx->setX(-gfx->width() * 0.5);
        gfx->setY(-gfx->height() * 0.5);
    }
    gfx->setCacheAsBitmap(true);
    addChild(gfx);
    draw();
}

void GuiEdge::draw() {
    gfx->setVisible(isHallway());
}

}  // namespace velmora::gui
