#pragma once

#include <list>
#include <memory>
#include <string>

#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Random.hpp"

namespace velmora::gui {

class GuiHospital;

// One monster patient on the board: its shadow, its body in the colour of
// its disease, its heart with the predicted health pulsing over it, the
// paramedic cross, and an animation that tells what this turn holds for it
// (cured, dying, moving in, waiting, drained) or, when nothing does, the
// idle motion of its colour. When the model heals or hurts the patient the
// view plays the heal, cure, hurt or death effect.
//
// Children, bottom to top: shadow, body, overlay (heart and cross); state
// art is slotted in at index 2 (below the overlay) or 3.
//
// The board must outlive the view (it owns every view it shows; a card's
// view is dropped with the card). The view's model callbacks end with it,
// and every tween or timer it starts holds it only weakly, so a view that
// has left the board is never touched again.
class GuiPatient : public platform::display::Sprite {
public:
    // Body and shadow are drawn at this size, centred on the view.
    static constexpr double SIZE = 61.6;
    static constexpr double HEART_SIZE = 33;
    static constexpr double HEART_CENTRE_Y = -33;

    GuiPatient(std::shared_ptr<gl::Patient> patient, GuiHospital* gparent);
    ~GuiPatient() override;

    GuiPatient(const GuiPatient&) = delete;
    GuiPatient& operator=(const GuiPatient&) = delete;

    // Rebuilds the heart icon when health, prediction or the game-over state
    // changed since it was drawn.
    virtual void updateHeartGfx();
    // Ends the running animation; body and shadow back at rest (a PURPLE
    // shadow's fading swing is left running).
    virtual void stopIdleAnimation();
    // Starts the animation that the patient's state calls for now.
    virtual void idleAnimation();
    // Hearts, animation and, in the action phase, the paramedic cross.
    virtual void draw();
    virtual platform::geom::Point getPosition() const { return {x(), y()}; }
    virtual const std::shared_ptr<gl::Patient>& getObject() const { return patient; }
    virtual GuiHospital* getParent() const { return gparent; }
    // The CURE action on the patient: whether it was allowed.
    virtual bool click();
    // The effects, relayed by the board from the patient's callbacks.
    virtual void onHealed();
    virtual void onHurt();
    virtual std::string getFlavourText() const;

    // Set by action-phase draws: a paramedic saves this patient this turn.
    bool willBeSaved = false;

    // The idle motions share one clock-seeded stream (cosmetic only).
    static inline std::unique_ptr<gl::Random> random;

    // Parts, for the information card and tests.
    const std::shared_ptr<platform::display::Sprite>& getBitmap() const { return bitmap; }
    const std::shared_ptr<platform::display::Sprite>& getShadow() const { return shadow; }
    const std::shared_ptr<platform::display::Sprite>& getOverlay() const { return overlay; }
    const std::shared_ptr<platform::display::Sprite>& getHeart() const { return heart; }
    bool isBusyIdleAnimation() const { return busyIdleAnimation; }
    const std::list<std::shared_ptr<platform::display::DisplayObject>>& getAnimationObjects() const {
        return animationObjects;
    }
    int getLastDrawnHealth() const { return lastDrawnHealth; }
    int getLastDrawnPredictedHealth() const { return lastDrawnPredictedHealth; }

    // The two values of the won-game hop come from the platform's unseeded
    // generator; tests may put their own in its place.
    static inline std::function<double()> unseededRandom;

private:
    void startIdleMotion();
    void startWonHop();
    void healEffect(double p);
    void hurtEffect(double p);
    void flyParticle(bool cured, double p);
    // The effects' stagger: the view is frozen where it stands and `effect`
    // runs after `delay` (at once when it is 0 or less).
    void schedule(double delay, void (GuiPatient::*effect)(double), double p);
    // Options for this view's tweens and timers: the board's group.
    platform::tween::TweenOptions options(platform::tween::Ease ease = platform::tween::Ease::ExpoOut) const;
    platform::tween::TweenOptions forever(platform::tween::Ease ease) const;
    std::shared_ptr<GuiPatient> self();
    bool canAct() const;
    // The scale pop of a heal (1.5) or a hurt (0.8) and the idle animation
    // back at one period.
    void pop(double factor, double p);
    double parentX() const;
    double parentY() const;

    GuiHospital* gparent;
    std::shared_ptr<gl::Patient> patient;
    bool busyIdleAnimation = false;
    std::shared_ptr<platform::display::Sprite> bitmap;
    std::shared_ptr<platform::display::Sprite> shadow;
    std::shared_ptr<platform::display::Sprite> overlay;
    int lastDrawnHealth = -1;
    int lastDrawnPredictedHealth = -1;
    std::shared_ptr<platform::display::Sprite> heart;
    std::list<std::shared_ptr<platform::display::DisplayObject>> animationObjects;
    double bmWidth = SIZE;
    double bmHeight = SIZE;

    gl::CallbackConnection healedConnection;
    gl::CallbackConnection hurtConnection;
};

}  // namespace velmora::gui
