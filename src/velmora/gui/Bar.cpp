/*
 * Draws a gauge of how far the hospital has come toward a level's cure target or its death limit.
 * updateGui reads the target, the count and this turn's prediction from the hospital and turns
 * them into two fractions of the bar. It redraws only when either fraction differs from the last
 * drawn pair, which starts at -1 so the first call always draws. Each redraw repaints the empty
 * part, the fill, the translucent prediction segment and the glow, then restarts endless
 * back-and-forth tweens on the segment, the glow and the number.
 */
#include "velmora/gui/Bar.hpp"

#include <algorithm>
#include <string>

#include "platform/tween/Tween.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::Sprite;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {

constexpr double CAP_SIZE = 43.75;
constexpr double CAP_INSET = 4.375;
constexpr double TEXT_SCALE = 1.6;
constexpr double PREDICTION_ALPHA = 0.4;
// The predicted segment grows and shrinks at a fixed pace; the glow and the
// number pulse faster as the prediction nears full.
constexpr double PREDICTION_PULSE = 0.5;
constexpr double FASTEST_PULSE = 0.2;
constexpr double PULSE_RANGE = 0.5;

struct Colours {
    std::uint32_t glow;
    std::uint32_t fill;
    std::uint32_t empty;
};
constexpr Colours CURE_COLOURS{0x9BE654, 0x5ED324, 0x3D5F2C};
constexpr Colours DEATH_COLOURS{0xFF583C, 0xF82929, 0x3A1F1F};

}  // namespace

Bar::Bar(GuiHospital* gparent, bool curedNotDeaths) : gparent(gparent), curedNotDeaths(curedNotDeaths) {
    // Children are added bottom to top: the lower cap, the bar, the prediction, the glow, the
    // upper cap and the number, so the caps cover the bar ends and the number sits on the upper
    // cap.
    auto lowerCap = makeCap();
    lowerCap->setY(barHeight * 0.5 - lowerCap->height() * 0.5 - CAP_INSET - 1);
    addChild(lowerCap);

    bar = std::make_shared<Sprite>();
    pred = std::make_shared<Sprite>();
    glow = std::make_shared<Sprite>();
    addChild(bar);
    addChild(pred);
    addChild(glow);

    auto upperCap = makeCap();
    upperCap->setY(-barHeight * 0.5 - upperCap->height() + 1);
    addChild(upperCap);

    text = std::make_shared<TextField>();
    text->setEmbedFonts(true);
    text->setAutoSize(TextFieldAutoSize::LEFT);
    text->setSelectable(false);
    text->setDefaultTextFormat(*Resources::getFormat(true, true));
    // Set before measuring, so the height used to centre the number on the upper cap is that of
    // real text.
    text->setText("0");
    text->setScaleX(TEXT_SCALE);
    text->setScaleY(TEXT_SCALE);
    text->setY(upperCap->y() + upperCap->height() * 0.5 - text->height() * 0.5 - CAP_INSET + 1);
    addChild(text);

    updateGui();
}

std::shared_ptr<Sprite> Bar::makeCap() {
    auto cap = std::make_shared<Sprite>();
    cap->graphics().drawSvg(Resources::getBarCapIcon());
    cap->setWidth(CAP_SIZE);
    cap->setHeight(CAP_SIZE);
    cap->setX(-cap->width() * 0.5);
    cap->setCacheAsBitmap(true);
    return cap;
}

double Bar::pulsePeriod(double percPrediction) {
    const double rest = 1 - percPrediction;
    // Speeds up with the square of what the prediction leaves empty: at 0.5, 0.2 + 0.5 * 0.25 =
    // 0.325 seconds.
    return FASTEST_PULSE + PULSE_RANGE * rest * rest;
}

void Bar::updateGui() {
    const gl::Hospital& hospital = *gparent->getObject();
    const gl::EndCondition& end = hospital.getEndCondition();
    const int target = curedNotDeaths ? end.getNumPatsToCure() : end.getNumPatsToKill();
    const int counted = curedNotDeaths ? hospital.getCureCount() : hospital.getDeathCount();
    const int predicted =
        curedNotDeaths ? hospital.getPredictedCured() : hospital.getPatientQueue().getPredictedDeaths();
    int remaining = target - counted;
    // Taken from the unclamped remaining, so a prediction past the target gives a fraction above 1
    // that min then caps.
    const int predictedRemaining = remaining - predicted;
    if (remaining < 0) remaining = 0;
    double perc = 1;
    double percPred = 1;
    // A level may ask for no cures (or allow no deaths): nothing left to
    // fill, so the gauge is full rather than a division by zero.
    if (target > 0) {
        // Example: target 10, counted 4 and predicted 3 give remaining 6 and predicted remaining
        // 3, so perc 0.4 and percPred 0.7.
        perc = std::min(1 - static_cast<double>(remaining) / target, 1.0);
        percPred = std::min(1 - static_cast<double>(predictedRemaining) / target, 1.0);
    }
    if (perc == lastPerc && percPred == lastPercPrediction) return;
    lastPerc = perc;
    lastPercPrediction = percPred;

    text->setText(std::to_string(remaining));
    // Recentred after each new number, since the field sizes itself to its text.
    text->setX(-text->width() * 0.5);

    const Colours& colours = curedNotDeaths ? CURE_COLOURS : DEATH_COLOURS;
    const double bw = barWidth;
    const double bh = barHeight;
    // Top edge of the fill in bar coordinates: at perc 0.4 and height 52.5, -26.25 + 0.6 * 52.5 =
    // 5.25; the empty part is drawn above it.
    const double fillTop = -bh / 2 + (1 - perc) * bh;
    bar->graphics().clear();
    pred->graphics().clear();
    glow->graphics().clear();

    bar->graphics().beginFill(colours.empty);
    bar->graphics().drawRect(-bw / 2, -bh / 2, bw, (1 - perc) * bh);
    bar->graphics().endFill();
    bar->graphics().beginFill(colours.fill);
    bar->graphics().drawRect(-bw / 2, fillTop, bw, perc * bh);
    bar->graphics().endFill();

    // Starts one unit inside a fill, so the pulse never shows a seam.
    const double k = perc > 0 ? 1 : 0;
    pred->graphics().beginFill(colours.fill, PREDICTION_ALPHA);
    // Drawn downward from 0 with the height of the predicted gain; the -1 scale tween below flips
    // it above the fill top.
    pred->graphics().drawRect(-bw / 2, 0, bw, (percPred - perc) * bh + k);
    pred->graphics().endFill();
    pred->setY(fillTop + k);

    glow->graphics().beginFill(colours.glow);
    glow->graphics().drawRect(-bw / 2, fillTop, bw, perc * bh);
    glow->graphics().endFill();

    const double d = pulsePeriod(percPred);
    auto pulse = [this](Ease ease) {
        TweenOptions options = gparent->tweenOptions(ease);
        options.repeat = -1;
        options.reflect = true;
        // Alpha pulses pass through 0: the parts stay shown.
        options.autoVisible = false;
        return options;
    };
    // Negative scale: the segment grows upward from the top of the fill.
    Tween::apply(pred, {{"scaleY", 0}});
    Tween::to(pred, PREDICTION_PULSE, {{"scaleY", -1}}, pulse(Ease::QuadOut));
    Tween::apply(glow, {{"alpha", 0}});
    // The glow peaks brighter the fuller the prediction: from 0.2 at none to 1 at full.
    Tween::to(glow, d, {{"alpha", 0.2 + 0.8 * percPred}}, pulse(Ease::QuadInOut));
    // The number starts dimmer the fuller the prediction and pulses up to full opacity.
    Tween::apply(text, {{"alpha", 0.4 + 0.6 * (1 - percPred)}});
    Tween::to(text, d, {{"alpha", 1}}, pulse(Ease::QuadInOut));
    Tween::apply(glow, {{"scaleX", 1}});
    Tween::to(glow, d, {{"scaleX", 1.001}}, pulse(Ease::ExpoIn));
}

}  // namespace velmora::gui
