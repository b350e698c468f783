#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/events/MouseEvent.hpp"

namespace velmora::gui {

// A horizontal slider centred on its own origin: a grey track and a knob
// that the player drags, mapping the knob's centre linearly onto
// [minValue, maxValue] and reporting every move of a drag to onChange. There
// is no snapping or rounding. The slider's parent must use design-area
// coordinates, as the options scene's do, since pointer positions are
// converted into them.
class OptionSlider : public platform::display::Sprite {
public:
    // Every argument may be left out: 0, 1, minValue, 0, nothing, 320, 35, 60.
    // A value outside the range places the knob beyond the end of the track.
    explicit OptionSlider(std::optional<double> minValue = std::nullopt, std::optional<double> maxValue = std::nullopt,
                          std::optional<double> value = std::nullopt, std::optional<int> granularity = std::nullopt,
                          std::function<void(double)> onChange = nullptr,
                          std::optional<double> totalWidth = std::nullopt,
                          std::optional<double> knobWidth = std::nullopt,
                          std::optional<double> knobHeight = std::nullopt);

    virtual double getTotalWidth();

    double value;
    double minValue;
    double maxValue;
    // Kept for the caller; the slider does not snap to it.
    int granularity;
    bool sliding = false;
    double totalWidth;

    // The knob, the slider's only child.
    std::shared_ptr<platform::display::Sprite> knob;

private:
    void eventKnobDown(platform::events::MouseEvent& event);
    void eventStageUp(platform::events::MouseEvent& event);
    void eventStageMove(platform::events::MouseEvent& event);

    double knobWidth_;
    double knobHeight_;
    std::function<void(double)> onChange_;
    // Listening on the stage lasts exactly as long as the slider.
    std::vector<platform::events::ListenerHandle> listeners_;
};

}  // namespace velmora::gui
