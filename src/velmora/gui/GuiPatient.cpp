/*
 * Draws one patient on the board and animates it. The constructor stacks shadow, body and overlay,
 * draws the heart and connects the model's healed and hurt signals, which the board relays back to
 * onHealed and onHurt. draw rebuilds the heart and restarts the animation that the model's
 * prediction calls for. In the action phase it also asks the queue for a paramedic to decide the
 * cross. The effects stop that animation and are staggered through schedule. They end in a pop
 * that resumes idling one period later, or in a fade and a particle flown to the lobby before the
 * view leaves its parent.
 */
#include "velmora/gui/GuiPatient.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::BlendMode;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenOptions;
using platform::tween::TweenProperties;

namespace {

// Children of the view as built; state art goes in at these places.
constexpr int BELOW_OVERLAY = 2;
constexpr int ABOVE_OVERLAY = 3;

// Length of one leg of the looping state tweens (glow, dying cross-fade). forever() reflects them,
// so a full cycle takes two legs.
constexpr double STATE_LEG = 0.48;
// Lift of the body for a patient about to move into a room; negative y is up.
constexpr double MOVE_HOP = -8;
constexpr double MOVE_LEG = 0.18;
constexpr double WON_HOP = -10;
constexpr double HEART_PULSE = 0.75;
constexpr double DRAIN_ALPHA = 0.8;
constexpr double CROSS_ALPHA = 0.5;

// The effects, in phase periods and design units.
constexpr double WARD_STAGGER_BASE = 1050;
constexpr double WARD_STAGGER_SPAN = 2100;
constexpr double QUEUE_STAGGER_SPAN = 450;
constexpr double CURE_RISE = -60;
constexpr double DEATH_SINK = 30;
constexpr double PARTICLE_SIZE = 44;
// Vertical offset of the particle's curve control value from its start: up for a cure, down for a
// death.
constexpr double PARTICLE_ARC = 120;
// Horizontal offset of the particle's landing point from the lobby: left for a cure, right for a
// death.
constexpr double GAUGE_OFFSET = 35;

// Converts degrees to radians for std::sin; degrees(2) is about 0.0349.
double degrees(double d) {
    return d * std::numbers::pi / 180;
}

// Uses the replaceable hook when one is set. Otherwise it draws uniformly in [0, 1) from one
// engine, seeded once by std::random_device on first use.
double platformRandom() {
    if (GuiPatient::unseededRandom) return GuiPatient::unseededRandom();
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

// Sizes a piece of art to w x h and centres it on (cx, cy).
template <typename Art>
std::shared_ptr<Art> fit(std::shared_ptr<Art> art, double w, double h, double cx, double cy) {
    // Size is set before position, so the offset uses the requested size. With w = h = 61.6 and
    // centre (0, 0), the art sits at (-30.8, -30.8).
    art->setWidth(w);
    art->setHeight(h);
    art->setX(cx - w / 2);
    art->setY(cy - h / 2);
    return art;
}

std::shared_ptr<Sprite> artSprite(const Resources::Svg& art, double w, double h, double cx, double cy) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().drawSvg(art);
    sprite->setCacheAsBitmap(true);
    return fit(sprite, w, h, cx, cy);
}

std::shared_ptr<DisplayObject> bitmapOf(const Resources::Pixels& pixels, double w, double h, double cx, double cy) {
    return fit<DisplayObject>(Resources::createBitmap(pixels), w, h, cx, cy);
}

}  // namespace

GuiPatient::GuiPatient(std::shared_ptr<gl::Patient> patient, GuiHospital* gparent)
    : gparent(gparent), patient(std::move(patient)) {
    // The shared idle-motion stream is made by the first view built and reused by every later one.
    if (!random) random = std::make_unique<gl::Random>();

    shadow = std::make_shared<Sprite>();
    shadow->addChild(bitmapOf(Resources::getPatientShadow(), SIZE, SIZE, 0, 0));
    addChild(shadow);

    bitmap = std::make_shared<Sprite>();
    // The body art is chosen by disease type here only; draw never replaces it.
    bitmap->addChild(artSprite(Resources::getPatientGraphic(this->patient->getDiseaseType()), SIZE, SIZE, 0, 0));
    bitmap->setCacheAsBitmap(true);
    // The measured size becomes the rest size that stopIdleAnimation restores and that each motion
    // and state art scales from.
    bmWidth = bitmap->width();
    bmHeight = bitmap->height();
    addChild(bitmap);

    overlay = std::make_shared<Sprite>();
    // The heart exists before the first draw; draw calls this again and skips the rebuild when
    // nothing changed.
    updateHeartGfx();
    addChild(overlay);

    // The view ends its own handlers: a patient that outlives its view (a
    // cured one the card still shows, a discarded board's) calls nothing.
    healedConnection = this->patient->onHealed.connect([this] { this->gparent->onPatientHealed(*this); });
    hurtConnection = this->patient->onHurt.connect([this] { this->gparent->onPatientHurt(*this); });

    setCacheAsBitmap(true);
    draw();
}

GuiPatient::~GuiPatient() = default;

std::shared_ptr<GuiPatient> GuiPatient::self() {
    // Casts the display object's shared handle back to this view type, for tweens and weak
    // captures.
    return std::static_pointer_cast<GuiPatient>(shared_from_this());
}

TweenOptions GuiPatient::options(Ease ease) const {
    return gparent->tweenOptions(ease);
}

TweenOptions GuiPatient::forever(Ease ease) const {
    auto o = options(ease);
    // repeat -1 with reflect runs the tween back and forth with no end, until something stops it.
    o.repeat = -1;
    o.reflect = true;
    return o;
}

bool GuiPatient::canAct() const {
    // Decides whether draw hands out crosses and whether idleAnimation shows state art rather than
    // only the won hop.
    return gparent->getObject()->canAct();
}

double GuiPatient::parentX() const {
    // Gives the parent's position, or 0 without a parent. The cure and death effects add it to
    // their target y.
    return parent() ? parent()->x() : 0;
}

double GuiPatient::parentY() const {
    return parent() ? parent()->y() : 0;
}

void GuiPatient::draw() {
    // Both layers are cleared, so last draw's cross goes away unless the checks below draw it
    // again.
    graphics().clear();
    overlay->graphics().clear();
    updateHeartGfx();
    idleAnimation();

    // Crosses are handed out only while the player can still act on them;
    // while the phases run the last verdict stands.
    if (!canAct()) return;
    // Reset before the checks, so a patient that no longer qualifies loses its mark.
    willBeSaved = false;
    if (!patient->canBeSaved()) return;
    const auto queue = gparent->getGuiPatientQueue();
    // paramedicsAvailable counts each call as a claim, so it is asked only after the patient is
    // known to be saveable. The queue's updateGui resets the count before a round of draws.
    if (!queue || !queue->paramedicsAvailable()) return;

    auto& g = overlay->graphics();
    g.lineStyle(0, 0xFFFFFF, 0);
    g.beginFill(0xFFFFFF, CROSS_ALPHA);
    // A plus sign 20 units across with arms 8 units thick, centred on the view's origin and traced
    // as one closed outline.
    g.moveTo(-10, -4);
    g.lineTo(-4, -4);
    g.lineTo(-4, -10);
    g.lineTo(4, -10);
    g.lineTo(4, -4);
    g.lineTo(10, -4);
    g.lineTo(10, 4);
    g.lineTo(4, 4);
    g.lineTo(4, 10);
    g.lineTo(-4, 10);
    g.lineTo(-4, 4);
    g.lineTo(-10, 4);
    g.lineTo(-10, -4);
    g.endFill();
    willBeSaved = true;
}

void GuiPatient::updateHeartGfx() {
    const int h = patient->getHealth();
    const int ph = patient->getPredictedHealth();
    const bool over = gparent->getObject()->getEndCondition().gameOver();
    // The rebuild is skipped when nothing changed. Once the game is over it always runs and leaves
    // no heart.
    if (h == lastDrawnHealth && ph == lastDrawnPredictedHealth && !over) return;

    if (heart) overlay->removeChild(heart.get());
    heart = nullptr;
    // After game over the view shows no heart, and the last-drawn values stay as they were.
    if (over) return;

    heart = std::make_shared<Sprite>();
    heart->graphics().drawSvg(Resources::getHeartIcon(h));
    auto predicted = std::make_shared<Sprite>();
    predicted->graphics().drawSvg(Resources::getHeartIcon(ph));
    predicted->setCacheAsBitmap(true);
    heart->addChild(predicted);
    // The predicted icon starts invisible over the current one and pulses in, so the gap between
    // current and predicted health blinks.
    predicted->setAlpha(0);
    predicted->setBlendMode(BlendMode::HARDLIGHT);
    Tween::to(predicted, HEART_PULSE, {{"alpha", 0.75}}, forever(Ease::ExpoIn));

    heart->setWidth(HEART_SIZE);
    heart->setHeight(HEART_SIZE);
    // Centres the heart horizontally on the view and vertically on HEART_CENTRE_Y, above the body.
    heart->setX(-heart->width() / 2);
    heart->setY(HEART_CENTRE_Y - heart->height() / 2);
    heart->setCacheAsBitmap(true);
    // Index 0 puts the heart beneath any other child of the overlay.
    overlay->addChildAt(heart, 0);

    lastDrawnHealth = h;
    lastDrawnPredictedHealth = ph;
}

void GuiPatient::idleAnimation() {
    // Any running animation is reset first, so repeated calls never stack tweens on the body.
    stopIdleAnimation();
    const double W = bmWidth;
    const double H = bmHeight;

    // Outside the action phase only a won game animates. Otherwise the body stays at rest.
    if (!canAct()) {
        const auto& end = gparent->getObject()->getEndCondition();
        if (end.gameOver() && end.gameWon()) {
            startWonHop();
            busyIdleAnimation = true;
        }
        return;
    }

    // Only the first state that holds gets an animation: a patient predicted both to be cured and
    // to die shows the glow.
    if (patient->willBeCured()) {
        auto glow = bitmapOf(Resources::getPatientGlow(), W, H, bitmap->x(), bitmap->y());
        glow->setAlpha(0);
        // Index 3 is just above the overlay. Recording the glow lets stopIdleAnimation remove it.
        addChildAt(glow, ABOVE_OVERLAY);
        animationObjects.push_back(glow);
        Tween::to(glow, STATE_LEG, {{"alpha", 1}}, forever(Ease::Linear));
    } else if (patient->willDie()) {
        auto dying = artSprite(Resources::getPatientDead(), W, H, bitmap->x(), bitmap->y());
        dying->setAlpha(0);
        // Index 2 puts the dead art below the overlay, so the heart stays over it.
        addChildAt(dying, BELOW_OVERLAY);
        animationObjects.push_back(dying);
        // Body and dead art fade in opposite directions on the same leg, so they cross-fade back
        // and forth.
        Tween::to(bitmap, STATE_LEG, {{"x", 0.5}, {"alpha", 0}}, forever(Ease::QuadIn));
        Tween::to(dying, STATE_LEG, {{"alpha", 1}}, forever(Ease::QuadIn));
    } else if (patient->willMoveIntoRoom()) {
        Tween::to(bitmap, MOVE_LEG, {{"y", MOVE_HOP}}, forever(Ease::ExpoOut));
    } else {
        startIdleMotion();
    }
    // Set on every branch that reaches here, idle motion included, so the next stop resets the
    // body.
    busyIdleAnimation = true;

    // Waiting and draining art are added on top of whichever state animation was chosen.
    if (patient->willWait()) {
        auto wait = artSprite(Resources::getPatientWait(), W, H, bitmap->x(), bitmap->y());
        addChildAt(wait, ABOVE_OVERLAY);
        animationObjects.push_back(wait);
    }
    if (patient->willBeFedUpon()) {
        // The drain art is centred on the heart's middle, or on HEART_CENTRE_Y when there is no
        // heart.
        const double heartCentre = heart ? heart->y() + heart->height() / 2 : HEART_CENTRE_Y;
        auto drain = artSprite(Resources::getPatientDrain(), W, H, bitmap->x(), heartCentre);
        drain->setAlpha(DRAIN_ALPHA);
        addChildAt(drain, ABOVE_OVERLAY);
        animationObjects.push_back(drain);
    }
}

void GuiPatient::startIdleMotion() {
    const double W = bmWidth;
    const double H = bmHeight;
    // Each start draws its own pace, so a crowd never moves in step.
    const double r = (random->getFloat() - 0.5) * 0.2 + 1;

    switch (patient->getDiseaseType()) {
        case gl::DiseaseType::RED: {
            // With W and H at 61.6, a is about 0.96 and c about 1.23. The third value in the
            // tweens below is a control value, as in flyParticle, so the body's y bends toward b
            // on each swing.
            const double a = W / 64;
            const double c = a + std::sin(degrees(1)) * H / 4;
            const double b = -H / 16;
            const double d = 0.2 * r;
            // Start poses are applied first, so the reflecting tweens swing evenly from -a to a
            // and from rotation -1 to 1.
            Tween::apply(shadow, {{"x", -a}});
            Tween::apply(bitmap, {{"x", -c}, {"y", 0}, {"rotation", -1}});
            // A waddle: the body swings left to right over an arc.
            Tween::to(shadow, d, {{"x", a, 0}}, forever(Ease::QuadInOut));
            Tween::to(bitmap, d, {{"x", c, 0}, {"y", 0, b}}, forever(Ease::QuadInOut));
            Tween::to(bitmap, d, {{"rotation", 1}}, forever(Ease::QuadInOut));
            break;
        }
        case gl::DiseaseType::GREEN: {
            // Squash and stretch: the body starts wide and short and eases to narrow and tall,
            // with the shadow matching its width.
            Tween::apply(bitmap, {{"width", 1.04 * W}});
            Tween::apply(shadow, {{"width", 1.04 * W}});
            Tween::apply(bitmap, {{"height", 0.98 * H}});
            Tween::to(bitmap, r, {{"width", 0.96 * W}}, forever(Ease::ExpoInOut));
            Tween::to(shadow, r, {{"width", 0.96 * W}}, forever(Ease::ExpoInOut));
            Tween::to(bitmap, r, {{"y", -0.01 * H}, {"height", 1.02 * H}}, forever(Ease::ExpoInOut));
            break;
        }
        case gl::DiseaseType::BLUE: {
            // BLUE rocks through twice RED's rotation on legs half as long (0.1·r).
            const double e = std::sin(degrees(2)) * H / 4;
            const double d = 0.1 * r;
            Tween::apply(bitmap, {{"x", -e}, {"rotation", -2}});
            Tween::to(bitmap, d, {{"rotation", 2}}, forever(Ease::QuadInOut));
            Tween::to(bitmap, d, {{"x", e}}, forever(Ease::QuadInOut));
            break;
        }
        case gl::DiseaseType::YELLOW: {
            Tween::to(bitmap, r, {{"width", 0.9 * W}}, forever(Ease::QuadInOut));
            Tween::to(shadow, r, {{"width", 0.9 * W}}, forever(Ease::QuadInOut));
            Tween::to(bitmap, r, {{"y", -0.025 * H}, {"height", 1.05 * H}}, forever(Ease::QuadInOut));
            break;
        }
        case gl::DiseaseType::PURPLE: {
            const double d = 2 * r;
            // Body and shadow fade to 0.2 alpha and back. stopIdleAnimation restores only the
            // body's alpha.
            Tween::to(bitmap, d, {{"x", 0.5}, {"alpha", 0.2}}, forever(Ease::ExpoIn));
            Tween::to(shadow, d, {{"x", 0.5}, {"alpha", 0.2}}, forever(Ease::ExpoIn));
            break;
        }
        case gl::DiseaseType::BROWN: {
            const double d = 1.5 * r;
            // The body widens by a fifth while flattening to 0.9 of its height and dropping by
            // 0.05 of it.
            Tween::to(bitmap, d, {{"width", 1.2 * W}}, forever(Ease::QuadInOut));
            Tween::to(shadow, d, {{"width", 1.2 * W}}, forever(Ease::QuadInOut));
            Tween::to(bitmap, d, {{"y", 0.05 * H}, {"height", 0.9 * H}}, forever(Ease::QuadInOut));
            break;
        }
    }
}

void GuiPatient::startWonHop() {
    // One draw sets the starting wait and the other the hop length.
    const double r1 = platformRandom();
    const double r2 = platformRandom();
    auto o = options();
    // Drawn by the constructor too, so the body is held, not the view; the
    // body lives exactly as long as the view.
    std::weak_ptr<Sprite> body = bitmap;
    o.onComplete = [body, r2, hop = forever(Ease::ExpoOut)] {
        // The hop leg is 0.13 to 0.23 long by r2; r2 = 0.5 gives 0.18.
        if (auto b = body.lock()) Tween::to(b, 0.13 + 0.1 * r2, {{"y", WON_HOP}}, hop);
    };
    // A random wait first, so the crowd does not jump in step.
    Tween::to(bitmap, 0.3 * r1, {{"y", 0}}, o);
}

void GuiPatient::stopIdleAnimation() {
    if (!busyIdleAnimation) return;
    // Every property any motion touches goes back to rest, with the size taken from the measured
    // bmWidth and bmHeight.
    Tween::apply(bitmap, {{"x", 0}, {"y", 0}, {"width", bmWidth}, {"height", bmHeight}, {"rotation", 0}, {"alpha", 1}});
    // A zero-length tint clears any heal flash at once.
    Tween::tint(bitmap, 0, 0x000000, 0, options());
    // The shadow's alpha is left alone: a PURPLE shadow keeps its swing.
    Tween::apply(shadow, {{"x", 0}, {"width", bmWidth}});
    // Only the body's tweens are stopped; the shadow's tweens keep running after its x and width
    // are reset.
    Tween::stop(bitmap.get());
    while (!animationObjects.empty()) {
        auto object = animationObjects.front();
        animationObjects.pop_front();
        // Art already moved to another parent is left there; the list is emptied in any case.
        if (object->parent() == this) removeChild(object.get());
    }
    busyIdleAnimation = false;
}

bool GuiPatient::click() {
    // Returns the model's answer unchanged.
    return patient->cureAction();
}

std::string GuiPatient::getFlavourText() const {
    switch (patient->getDiseaseType()) {
        case gl::DiseaseType::RED:
            return "These monsters are often found roaming deserts in droves. Unfortunately their size and surprising "
                   "speed makes them clumsy, often leading to injury. Due to the frequency of their visits, doctors "
                   "have become quite adept at curing them. Rooms for these monsters start with their cure rate "
                   "upgraded once.";
        case gl::DiseaseType::GREEN:
            return "Hardy and strong, these monsters prowl in deep jungles, often smashing through trees and foliage "
                   "to get to food. Their hardiness makes them immune to most deadly diseases and they will start "
                   "with more health when arriving at your hospital.";
        case gl::DiseaseType::BLUE:
            return "Small and tricky, these monsters disguise themselves as plants in exotic forests to ambush unwary "
                   "heroes. Due to their small size their rooms will start with an additional bed.";
        case gl::DiseaseType::YELLOW:
            return "These monsters prefer to hide in dark places away from prying eyes. Not much is known about them "
                   "other than their ability to beguile heroes using illusions and other subtle magics.";
        case gl::DiseaseType::PURPLE:
            return "These monsters originate in far off dark and misty mountains. They use arcane magic to drain the "
                   "health of heroes and even other monsters. Watch out! They will drain life from those in front of "
                   "them when queueing.";
        case gl::DiseaseType::BROWN:
            return "Running through fields with short legs hidden in their fur, these monster will attack heroes by "
                   "ramming them with their horns. They are also very territorial and will often spar amongst "
                   "themselves, causing them to enter your hospital with lower health.";
    }
    // Reached only for a type value outside the six cases.
    return "";
}

// Effects.

void GuiPatient::schedule(double delay, void (GuiPatient::*effect)(double), double p) {
    // Freeze the view where it stands (on its way into a bed or along the
    // queue): the effect plays on the spot.
    Tween::apply(self(), {{"x", x()}, {"y", y()}});
    // A zero or negative delay runs the effect within this call, with no timer.
    if (delay <= 0) {
        (this->*effect)(p);
        return;
    }
    // Held weakly: a view dropped before the delay ends gets no effect.
    std::weak_ptr<GuiPatient> weak = self();
    Tween::timer(
        delay,
        [weak, effect, p] {
            if (auto view = weak.lock()) ((*view).*effect)(p);
        },
        options());
}

void GuiPatient::onHealed() {
    draw();
    stopIdleAnimation();
    const double p = GuiHospital::getPhasePeriod();
    double delay = 0;
    if (const auto* room = dynamic_cast<const GuiRoom*>(parent())) {
        // Wards ripple from the top left of the grid.
        delay = (room->x() + room->y() + 2 * std::max(x(), y()) + WARD_STAGGER_BASE) * 2 * p / WARD_STAGGER_SPAN;
    } else {
        // The queue ripples from its front (y 0) upward.
        delay = -y() * 2 * p / QUEUE_STAGGER_SPAN;
    }
    // Ward example: a room at (100, 50) with the view at (10, 20) gives (150 + 40 + 1050) × 2p /
    // 2100 ≈ 1.18p. In the queue, a view at y -90 waits 90 × 2p / 450 = 0.4p, and the front view
    // (y 0) plays at once.
    schedule(delay, &GuiPatient::healEffect, p);
}

void GuiPatient::onHurt() {
    // draw runs first so the heart shows the new health; the animation it restarts is then ended
    // by the stop.
    draw();
    stopIdleAnimation();
    const double p = GuiHospital::getPhasePeriod();
    // The move happens before the stagger, so a dead view's delay uses its y in the new parent.
    if (patient->isDead()) {
        // One level up at the same place: a dying queue patient lands on
        // the board above the queue.
        auto* from = parent();
        auto* to = from ? from->parent() : nullptr;
        if (to) {
            // The old parent's offset is added so the view keeps its place on screen.
            setX(x() + from->x());
            setY(y() + from->y());
            to->addChild(self());
        }
    }
    const double delay = -y() * 2 * p / QUEUE_STAGGER_SPAN;
    schedule(delay, &GuiPatient::hurtEffect, p);
}

void GuiPatient::pop(double factor, double p) {
    // The pop is relative to the current scale, so it returns to that scale rather than to 1.
    const double s = bitmap->scaleX();
    Tween::to(bitmap, 0.2 * p, {{"scaleX", factor * s}, {"scaleY", factor * s}}, options());
    auto back = options();
    back.delay = 0.2 * p;
    // overwrite false keeps the delayed return from cancelling the outward tween on the same
    // properties.
    back.overwrite = false;
    Tween::to(bitmap, 0.12 * p, {{"scaleX", s}, {"scaleY", s}}, back);
    std::weak_ptr<GuiPatient> weak = self();
    // The idle animation resumes after one period, once both legs (0.2p out, 0.12p back) are over.
    Tween::timer(
        p,
        [weak] {
            if (auto view = weak.lock()) view->idleAnimation();
        },
        options());
}

void GuiPatient::healEffect(double p) {
    // A heal that does not cure gets a short white flash at 0.1 strength, faded back from 0.4p,
    // and an outward pop.
    if (!patient->isCured()) {
        Tween::tint(self(), 0.2 * p, 0xFFFFFF, 0.1, options());
        auto back = options();
        back.delay = 0.4 * p;
        back.overwrite = false;
        Tween::tint(self(), 0.4 * p, 0x000000, 0, back);
        pop(1.5, p);
        return;
    }

    auto glow = bitmapOf(Resources::getPatientGlow(), bmWidth, bmHeight, bitmap->x(), bitmap->y());
    glow->setAlpha(0);
    addChildAt(glow, ABOVE_OVERLAY);

    auto at = [this](double delay, Ease ease = Ease::ExpoOut) {
        auto o = options(ease);
        o.delay = delay;
        return o;
    };
    // Timeline in periods: the overlay fades over 0–0.5, the glow comes in over 0.2–1.2 and the
    // body goes out over 0.8–1.8. The view rises for 1.5 and shrinks from 0.8. flyParticle takes
    // the view off its parent at 1.5.
    Tween::to(overlay, 0.5 * p, {{"alpha", 0}}, at(0));
    Tween::to(bitmap, p, {{"alpha", 0}}, at(0.8 * p));
    Tween::to(glow, p, {{"alpha", 1}}, at(0.2 * p));
    Tween::to(self(), 1.5 * p, {{"y", y() + parentY() + CURE_RISE}}, at(0));
    Tween::to(self(), p, {{"alpha", 0}}, at(p));
    Tween::to(self(), p, {{"scaleX", 0}, {"scaleY", 0.5}}, at(0.8 * p, Ease::Linear));
    flyParticle(true, p);
}

void GuiPatient::hurtEffect(double p) {
    if (!patient->isDead()) {
        pop(0.8, p);
        return;
    }

    auto dying = artSprite(Resources::getPatientDead(), bmWidth, bmHeight, bitmap->x(), bitmap->y());
    dying->setAlpha(0);
    addChildAt(dying, BELOW_OVERLAY);
    // Re-applies the current x so the view holds still horizontally while it sinks.
    Tween::apply(self(), {{"x", x()}});

    auto at = [this](double delay) {
        auto o = options();
        o.delay = delay;
        return o;
    };
    // Unlike a cure, body and dead art cross-fade together from 0.2p, and the view shrinks to a
    // point.
    Tween::to(overlay, 0.5 * p, {{"alpha", 0}}, at(0));
    Tween::to(bitmap, p, {{"alpha", 0}}, at(0.2 * p));
    Tween::to(dying, p, {{"alpha", 1}}, at(0.2 * p));
    Tween::to(self(), 1.5 * p, {{"y", y() + parentY() + DEATH_SINK}}, at(0));
    Tween::to(self(), p, {{"alpha", 0}}, at(p));
    Tween::to(self(), p, {{"scaleX", 0}, {"scaleY", 0}}, at(0.8 * p));
    flyParticle(false, p);
}

void GuiPatient::flyParticle(bool cured, double p) {
    std::weak_ptr<GuiPatient> weak = self();
    // The board is captured as a plain pointer; the view itself is reached only through the weak
    // handle.
    GuiHospital* board = gparent;
    // The particle leaves at one period, from wherever the view is then.
    Tween::timer(
        p,
        [weak, board, cured, p] {
            auto view = weak.lock();
            // Nothing flies when the view is already gone or the board has no lobby.
            if (!view) return;
            const auto lobby = board->getGuiLobby();
            if (!lobby) return;
            const double half = PARTICLE_SIZE / 2;
            auto particle = Resources::createBitmap(cured ? Resources::getCuredGlow() : Resources::getDeathGlow());
            particle->setWidth(PARTICLE_SIZE);
            particle->setHeight(PARTICLE_SIZE);
            // The start is read when the timer fires, so the particle leaves from where the rising
            // or sinking view is then.
            particle->setX(view->x() - half);
            particle->setY(view->y() - half);
            board->addChild(particle);
            // The particle lands beside the lobby centre: 35 to the left for a cure, 35 to the
            // right for a death.
            const double endX = lobby->x() - half + (cured ? -GAUGE_OFFSET : GAUGE_OFFSET);
            const double endY = lobby->y() - half;
            const double controlY = view->y() - half + (cured ? -PARTICLE_ARC : PARTICLE_ARC);
            auto o = board->tweenOptions(Ease::QuadInOut);
            std::weak_ptr<DisplayObject> weakParticle = particle;
            // The particle takes itself off its parent on arrival. The weak handle skips one that
            // is already gone.
            o.onComplete = [weakParticle] {
                auto flown = weakParticle.lock();
                if (flown && flown->parent()) flown->parent()->removeChild(flown.get());
            };
            // x's control value is its start and y's is 120 above or below it, so the flight bows
            // vertically before turning to the lobby.
            Tween::to(particle, 2 * p, {{"x", endX, view->x() - half}, {"y", endY, controlY}}, o);
        },
        options());
    // Gone from the board half a period later.
    Tween::timer(
        1.5 * p,
        [weak] {
            auto view = weak.lock();
            // The view is removed only if it still has a parent. Its fade and scale legs, timed to
            // end at 2p and 1.8p, are cut short here.
            if (view && view->parent()) view->parent()->removeChild(view.get());
        },
        options());
}

}  // namespace velmora::gui
