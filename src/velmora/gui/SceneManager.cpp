/*
 * Builds menu scenes on demand, caches one scene per name, and switches the shown scene with two
 * slides: the old scene tweens off to one side while the new one tweens in from the other. During
 * a switch, child hit tests are off and each input handler drops its event, while frame events
 * still pass and also restore input if the arriving slide was stopped early. The back stack holds
 * names, most recent first. Popping it re-shows the previous name with both slides mirrored, or
 * ends the program when nothing is left.
 */
#include "velmora/gui/SceneManager.hpp"

#include "platform/app/Host.hpp"
#include "platform/display/Stage.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/Trace.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/scenes/About.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"
#include "velmora/gui/scenes/TutorialSelect.hpp"

namespace velmora::gui {

using platform::display::Stage;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {

// The menu scenes are built on first use; GAME and LEVEL only ever come
// from their callers' addScene.
std::shared_ptr<Scene> buildScene(SceneNames name, SceneManager* manager) {
    // GAME and LEVEL give null, so getScene caches a null entry for them rather than inventing a
    // scene.
    switch (name) {
        case SceneNames::MAINMENU:
            return std::make_shared<scenes::MainMenu>(manager);
        case SceneNames::OPTIONS:
            return std::make_shared<scenes::OptionsMenu>(manager);
        case SceneNames::LEVELSELECT:
            return std::make_shared<scenes::LevelSelect>(manager);
        case SceneNames::TUTORIALS:
            return std::make_shared<scenes::TutorialSelect>(manager);
        case SceneNames::ABOUT:
            return std::make_shared<scenes::About>(manager);
        case SceneNames::GAME:
        case SceneNames::LEVEL:
            break;
    }
    return nullptr;
}

// True for every name buildScene can make; setCurrentScene uses it to refuse GAME and LEVEL when
// nothing is registered under them.
bool isBuiltOnDemand(SceneNames name) {
    return name != SceneNames::GAME && name != SceneNames::LEVEL;
}

}  // namespace

template <typename E>
void SceneManager::listenOnStage(const std::string& type, void (SceneManager::*forward)(E&)) {
    // The constructor is the only caller, so a manager built before a stage exists never hears
    // input or frame events.
    Stage* stage = Stage::current();
    if (!stage) return;
    // The handle is kept in stageListeners_ for the manager's lifetime; the raw this capture
    // relies on that.
    stageListeners_.push_back(stage->listen(type, [this, forward](Event& event) {
        // An event whose object is not of the expected class is dropped rather than forwarded.
        if (auto* typed = dynamic_cast<E*>(&event)) (this->*forward)(*typed);
    }));
}

SceneManager::SceneManager() {
    // A rect from (-600, -450), sized 1200 x 900, puts the design area's centre at the manager's
    // origin and clips everything outside it.
    setScrollRect(platform::geom::Rectangle{-WIDTH / 2.0, -HEIGHT / 2.0, double(WIDTH), double(HEIGHT)});
    listenOnStage(MouseEvent::CLICK, &SceneManager::eventClick);
    listenOnStage(MouseEvent::MOUSE_DOWN, &SceneManager::eventMouseDown);
    listenOnStage(MouseEvent::MOUSE_UP, &SceneManager::eventMouseUp);
    listenOnStage(MouseEvent::MOUSE_MOVE, &SceneManager::eventMouseMove);
    listenOnStage(MouseEvent::RIGHT_MOUSE_DOWN, &SceneManager::eventRightMouseDown);
    listenOnStage(MouseEvent::RIGHT_MOUSE_UP, &SceneManager::eventRightMouseUp);
    listenOnStage(KeyboardEvent::KEY_DOWN, &SceneManager::eventKeyDown);
    listenOnStage(KeyboardEvent::KEY_UP, &SceneManager::eventKeyUp);
    listenOnStage(Event::ENTER_FRAME, &SceneManager::eventEnterFrame);
    // The backdrop is added before any scene, so it stays the lowest child.
    background = std::make_shared<platform::display::Sprite>();
    drawBackground();
    addChild(background);
    // Runs last, once listeners and backdrop exist; with no current scene yet this takes the path
    // without a slide.
    setCurrentScene(SceneNames::MAINMENU);
}

SceneManager::~SceneManager() = default;

void SceneManager::drawBackground() {
    background->graphics().drawSvg(Resources::getBackgroundGraphic());
    // Stretched over the design area exactly, centred on its origin.
    background->setWidth(WIDTH);
    // Read after setWidth, so x = -1200 / 2 = -600 whatever the art's own size; y works the same
    // way with 900.
    background->setX(-background->width() / 2);
    background->setHeight(HEIGHT);
    background->setY(-background->height() / 2);
    background->setCacheAsBitmap(true);
}

void SceneManager::addScene(SceneNames name, std::shared_ptr<Scene> scene) {
    // Replaces any entry under the name; the dropped scene object is not taken off the display
    // list here.
    scenes[enumString(name)] = std::move(scene);
}

std::shared_ptr<Scene> SceneManager::getScene(SceneNames name) {
    auto found = scenes.find(enumString(name));
    // A null entry counts as missing, so a dropped menu scene is rebuilt, while GAME and LEVEL
    // build to null again.
    if (found != scenes.end() && found->second) return found->second;
    auto scene = buildScene(name, this);
    // The new scene is cached even when null.
    addScene(name, scene);
    return scene;
}

std::shared_ptr<Scene> SceneManager::getCurrentScene() {
    if (!currentScene) return nullptr;
    // Unlike cachedCurrent, this may build a menu scene when its cache slot is empty.
    return getScene(*currentScene);
}

std::shared_ptr<Scene> SceneManager::cachedCurrent() const {
    if (!currentScene) return nullptr;
    auto found = scenes.find(enumString(*currentScene));
    // Never builds, so const members and tween completions can ask without side effects.
    return found == scenes.end() ? nullptr : found->second;
}

void SceneManager::slideOut(const std::shared_ptr<Scene>& old, double direction) {
    // Weak captures let the tween outlive either object without keeping it alive.
    std::weak_ptr<Scene> leaving = old;
    std::weak_ptr<platform::display::DisplayObject> self = weak_from_this();
    TweenOptions options;
    // A later tween of the same scene's x (it coming back) replaces this one,
    // and then this completion never runs.
    options.onComplete = [leaving, self] {
        auto scene = leaving.lock();
        auto manager = std::static_pointer_cast<SceneManager>(self.lock());
        if (!scene || !manager) return;
        // A scene made current again before its slide-out ended stays on the display list.
        if (manager->cachedCurrent() == scene) return;
        if (scene->parent() == manager.get()) manager->removeChild(scene.get());
    };
    // Direction 1 sends it to x = -1200 (left); reverse sends it to +1200.
    Tween::to(old, SLIDE_SECONDS, {{"x", -WIDTH * direction}}, std::move(options));
}

void SceneManager::setCurrentScene(SceneNames name, bool reverse) {
    // Showing a name with no scene (GAME or LEVEL before their caller
    // registered one) would leave the game on nothing; refuse it.
    if (!isBuiltOnDemand(name)) {
        auto found = scenes.find(enumString(name));
        if (found == scenes.end() || !found->second) {
            TRACE("SceneManager: no scene registered as " + enumString(name) + ", not shown");
            return;
        }
    }
    // A forward change brings the new scene in from x = +1200 and pushes the old one left; reverse
    // mirrors both.
    const double direction = reverse ? -1 : 1;
    // Reshowing the current name counts as no change: no slide and no stack push, but leave and
    // enter still run.
    const bool changed = !currentScene || *currentScene != name;
    const bool hadCurrent = currentScene.has_value();

    if (hadCurrent) {
        // This may build a menu scene whose cache slot was emptied, only for it to be left at
        // once.
        if (auto old = getCurrentScene()) {
            old->sceneLeave();
            old->closeTransients();
            if (changed) {
                slideOut(old, direction);
            } else if (old->parent() == this) {
                // Taken off so the addChild below puts it back without a slide.
                removeChild(old.get());
            }
        }
    }
    // Only real changes are pushed, so reshowing a name does not add it twice.
    if (changed) stack.push_front(name);

    currentScene = name;
    auto scene = getCurrentScene();
    if (!scene) return;
    // Entered before it is added, in the order Scene's hooks promise.
    scene->sceneEnter();
    addChild(scene);
    if (changed && hadCurrent) {
        // Starts one screen width off to the side and tweens to x = 0 over 0.3 s.
        scene->setX(WIDTH * direction);
        TweenOptions options;
        std::weak_ptr<platform::display::DisplayObject> self = weak_from_this();
        // Replaced by the slide of a later change, this completion does not
        // run; that change ends the change instead.
        options.onComplete = [self] {
            if (auto manager = std::static_pointer_cast<SceneManager>(self.lock())) manager->endChange();
        };
        // isChanging polls this handle; a newer change overwrites it.
        arriving_ = Tween::to(scene, SLIDE_SECONDS, {{"x", 0}}, std::move(options));
        // Hit tests stop at the manager, so not even the scenes' own buttons
        // and icons hear the pointer until the change ends.
        setMouseChildren(false);
    } else {
        // Cancels any x tween left on this scene, such as an unfinished slide-out, before pinning
        // it at 0.
        Tween::stop(scene.get(), {"x"});
        scene->setX(0);
        // With no slide, input comes back at once.
        endChange();
    }
}

bool SceneManager::isShowing(const Scene& scene) const {
    return cachedCurrent().get() == &scene;
}

bool SceneManager::isChanging() const {
    return arriving_.active();
}

void SceneManager::endChange() {
    arriving_ = {};
    setMouseChildren(true);
}

void SceneManager::popCurrentScene() {
    // The front entry is the current name. Example: [LEVELSELECT, MAINMENU] leaves [MAINMENU]
    // here.
    if (!stack.empty()) stack.pop_front();
    if (stack.empty()) {
        quitProgram();
        return;
    }
    const SceneNames previous = stack.front();
    // Popped as well, because setCurrentScene pushes it again as a change; the example ends as
    // [MAINMENU].
    stack.pop_front();
    setCurrentScene(previous, true);
}

void SceneManager::quitProgram() {
    // With no host nothing happens, and the stack stays empty.
    if (auto* host = platform::app::Host::current()) host->exit(0);
}

void SceneManager::eventClick(MouseEvent& event) {
    // Each input handler below drops its event while scenes slide; only the frame handler always
    // passes.
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventClick(event);
}
void SceneManager::eventMouseDown(MouseEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventMouseDown(event);
}
void SceneManager::eventMouseUp(MouseEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventMouseUp(event);
}
void SceneManager::eventRightMouseDown(MouseEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventRightMouseDown(event);
}
void SceneManager::eventRightMouseUp(MouseEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventRightMouseUp(event);
}
void SceneManager::eventMouseMove(MouseEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventMouseMove(event);
}
void SceneManager::eventKeyDown(KeyboardEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventKeyDown(event);
}
void SceneManager::eventKeyUp(KeyboardEvent& event) {
    if (isChanging()) return;
    if (auto scene = getCurrentScene()) scene->eventKeyUp(event);
}
void SceneManager::eventEnterFrame(Event& event) {
    // A slide stopped by anything but its end (every tween stopped at once)
    // must not leave the scenes deaf.
    if (!mouseChildren() && !isChanging()) endChange();
    // Frame events reach the current scene even during a slide, so the scene keeps animating.
    if (auto scene = getCurrentScene()) scene->eventEnterFrame(event);
}

}  // namespace velmora::gui
