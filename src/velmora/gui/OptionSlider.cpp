#include "velmora/gui/OptionSlider.hpp"

#include <algorithm>

#include "platform/display/Stage.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::Sprite;
using platform::display::Stage;
using platform::events::Event;
using platform::events::MouseEvent;

namespace {
constexpr std::uint32_t TRACK_COLOR = 0x707070;
constexpr double TRACK_HEIGHT = 10;
}  // namespace

OptionSlider::OptionSlider(std::optional<double> minValue, std::optional<double> maxValue, std::optional<double> value,
                           std::optional<int> granularity, std::function<void(double)> onChange,
                           std::optional<double> totalWidth, std::optional<double> knobWidth,
                           std::optional<double> knobHeight)
    : value(value.value_or(minValue.value_or(0))),
      minValue(minValue.value_or(0)),
      maxValue(maxValue.value_or(1)),
      granularity(granularity.value_or(0)),
      totalWidth(totalWidth.value_or(320)),
      knobWidth_(knobWidth.value_or(35)),
      knobHeight_(knobHeight.value_or(60)),
      onChange_(std::move(onChange)) {
    graphics().clear();
    graphics().beginFill(TRACK_COLOR, 1);
    graphics().drawRect(-this->totalWidth / 2, -TRACK_HEIGHT / 2, this->totalWidth, TRACK_HEIGHT);
    graphics().endFill();

    // An empty range puts the knob at the left end rather than nowhere.
    const double range = this->maxValue - this->minValue;
    const double r = range != 0 ? (this->value - this->minValue) / range : 0;
    knob = std::make_shared<Sprite>();
    knob->graphics().drawSvg(Resources::getButtonInvertedGraphic());
    knob->setWidth(knobWidth_);
    knob->setHeight(knobHeight_);
    knob->setX(-this->totalWidth / 2 + r * this->totalWidth - knobWidth_ / 2);
    knob->setY(-knobHeight_ / 2);
    knob->setCacheAsBitmap(true);
    addChild(knob);

    listeners_.push_back(
        knob->listen(MouseEvent::MOUSE_DOWN, [this](Event& event) { eventKnobDown(static_cast<MouseEvent&>(event)); }));
    // Drags go on over the whole window, so the stage, not the knob, hears
    // the moves and the release.
    if (Stage* stage = Stage::current()) {
        listeners_.push_back(stage->listen(MouseEvent::MOUSE_UP,
                                           [this](Event& event) { eventStageUp(static_cast<MouseEvent&>(event)); }));
        listeners_.push_back(stage->listen(MouseEvent::MOUSE_MOVE,
                                           [this](Event& event) { eventStageMove(static_cast<MouseEvent&>(event)); }));
    }
}

double OptionSlider::getTotalWidth() {
    return totalWidth;
}

void OptionSlider::eventKnobDown(MouseEvent&) {
    sliding = true;
}

void OptionSlider::eventStageUp(MouseEvent&) {
    sliding = false;
}

void OptionSlider::eventStageMove(MouseEvent& event) {
    if (!sliding) return;
    // A release the stage never heard (outside the window) shows up as a
    // move without the button: the drag ends there.
    if (!event.buttonDown) {
        sliding = false;
        return;
    }
    const auto p = VelmoraMain::convertPoint({event.stageX, event.stageY});
    const double half = totalWidth / 2;
    const double x = std::clamp(p.x - this->x(), -half, half);
    knob->setX(x - knobWidth_ / 2);
    // The ends give the range's own bounds: the arithmetic of the line between
    // them can miss the top one by a rounding step.
    if (x <= -half) {
        value = minValue;
    } else if (x >= half) {
        value = maxValue;
    } else {
        value = (x + half) / totalWidth * (maxValue - minValue) + minValue;
    }
    if (onChange_) onChange_(value);
}

}  // namespace velmora::gui
