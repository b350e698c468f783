#pragma once

#include <memory>

#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "velmora/gui/UpdatableObject.hpp"

namespace velmora::gui {

class GuiHospital;

// One of the lobby's two gauges. The cure gauge counts the patients still
// to cure, the death gauge the deaths still allowed; each fills from the
// bottom as its count grows, shows this turn's predicted change as a
// pulsing segment above the fill, and glows and pulses faster the nearer
// the prediction brings it to full. The origin is the centre of the bar.
class Bar : public platform::display::Sprite, public UpdatableObject {
public:
    // `gparent` must outlive the gauge.
    Bar(GuiHospital* gparent, bool curedNotDeaths);

    // Redraws and restarts the pulses only when a drawn fraction changed.
    void updateGui() override;

    // Seconds of one glow pulse: 0.7 at an empty prediction, 0.2 at full.
    static double pulsePeriod(double percPrediction);

    double getLastPerc() const { return lastPerc; }
    double getLastPercPrediction() const { return lastPercPrediction; }
    const std::shared_ptr<platform::display::TextField>& getText() const { return text; }
    const std::shared_ptr<platform::display::Sprite>& getBar() const { return bar; }
    const std::shared_ptr<platform::display::Sprite>& getGlow() const { return glow; }
    const std::shared_ptr<platform::display::Sprite>& getPred() const { return pred; }

    static constexpr double BAR_WIDTH = 28.875;
    static constexpr double BAR_HEIGHT = 52.5;

private:
    std::shared_ptr<platform::display::Sprite> makeCap();

    GuiHospital* gparent;
    bool curedNotDeaths;
    double lastPerc = -1;
    double lastPercPrediction = -1;
    double barWidth = BAR_WIDTH;
    double barHeight = BAR_HEIGHT;
    std::shared_ptr<platform::display::TextField> text;
    std::shared_ptr<platform::display::Sprite> bar;
    std::shared_ptr<platform::display::Sprite> glow;
    std::shared_ptr<platform::display::Sprite> pred;
};

}  // namespace velmora::gui
