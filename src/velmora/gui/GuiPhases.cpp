/*
 * Builds the strip of phase icons. The constructor lays out one cached icon per phase and paints a
 * panel from the icons' joint bounds. It then calls update, which sets each icon's alpha from the
 * hospital's current phase. update and getIcon both read the phase-to-icon map filled here.
 */
#include "velmora/gui/GuiPhases.hpp"

#include "velmora/Enum.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::Sprite;

namespace {
constexpr double ICON_HEIGHT = 35;
constexpr double ICON_STEP = 40;
constexpr double PANEL_MARGIN = 5;
}  // namespace

GuiPhases::GuiPhases(gl::Hospital* hospital) : hospital(hospital) {
    double p = 0;
    // Phases are walked in enum order, and the loop stops at GAMEOVER, so only phases listed
    // before it get an icon.
    for (const auto phase : enumValues<gl::Phases>()) {
        if (phase == gl::Phases::GAMEOVER) break;
        auto icon = std::make_shared<Sprite>();
        icon->graphics().drawSvg(Resources::getPhaseIcon(phase));
        // Art of any shape keeps its proportions at the strip's height and
        // stays centred on its slot.
        const double ratio = icon->height() > 0 ? icon->width() / icon->height() : 1;
        // Art 70 wide and 35 high keeps ratio 2 and ends up 70 by 35; art with zero height is
        // given ratio 1.
        icon->setHeight(ICON_HEIGHT);
        icon->setWidth(ICON_HEIGHT * ratio);
        // Icon centres sit ICON_STEP apart from x 0 (0, 40, 80 and so on), all on y 0.
        icon->setX(p - icon->width() / 2);
        icon->setY(-icon->height() / 2);
        icon->setCacheAsBitmap(true);
        addChild(icon);
        phases[phase] = icon;
        p += ICON_STEP;
    }

    // The panel is sized from the icons already added and reaches PANEL_MARGIN past them on every
    // side.
    const auto bounds = getRect(this);
    graphics().beginFill(0x101010, 0.5);
    graphics().drawRoundRect(bounds.x - PANEL_MARGIN, bounds.y - PANEL_MARGIN, bounds.width + 2 * PANEL_MARGIN,
                             bounds.height + 2 * PANEL_MARGIN, 10, 10);
    graphics().endFill();

    setCacheAsBitmap(true);
    update();
}

void GuiPhases::update() {
    const auto current = hospital->getPhase();
    for (const auto phase : enumValues<gl::Phases>()) {
        const auto found = phases.find(phase);
        // GAMEOVER has no icon and is skipped; while it is the current phase, every icon stays
        // faded.
        if (found == phases.end()) continue;
        found->second->setAlpha(phase == current ? 1 : 0.3);
    }
}

std::shared_ptr<platform::display::DisplayObject> GuiPhases::getIcon(gl::Phases phase) const {
    const auto found = phases.find(phase);
    return found == phases.end() ? nullptr : found->second;
}

}  // namespace velmora::gui
