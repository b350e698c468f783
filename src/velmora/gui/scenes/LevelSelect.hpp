#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "platform/tween/TweenGroup.hpp"
#include "platform/tween/TweenHandle.hpp"
#include "velmora/gl/Point.hpp"
#include "velmora/gl/levels/IslandArrow.hpp"
#include "velmora/gl/levels/IslandState.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"
#include "velmora/gl/levels/Unlock.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Scene.hpp"

namespace velmora::gui::scenes {

// The map of islands: every level, tutorial and optional puzzle of the
// level-set file as a button on its island, joined by a red path, with
// arrows between the islands. It launches levels, keeps the player's
// progress in the "progress" record and unlocks random mode on the way.
//
// Building it reads the level-set file; a file it cannot use makes the
// constructor throw a LevelSetError naming the file and the problem, and the
// scene manager caches nothing, so the next request tries again.
class LevelSelect : public Scene {
public:
    // Side of a level or arrow icon; optional puzzles use 0.8 of it.
    static constexpr double SIZE = 70;
    static constexpr int RANDOM_UNLOCK = gl::levels::Unlock::RANDOM_UNLOCK;
    static constexpr int FINAL_SET_NUM = gl::levels::Unlock::FINAL_SET_NUM;

    static const std::string CONTENT_UPDATE_MESSAGE;
    static const std::string RANDOM_MODE_MESSAGE;
    static const std::string FINAL_LEVEL_MESSAGE;
    static const std::string RANDOM_MODE_LABEL;
    static const std::string LEVELS_NOT_AVAILABLE;

    // Builds the level scene of one level file: the scene, or the message to
    // show when the file cannot be played. The level scene's own factory
    // unless replaced (tests launch stand-ins; notAvailable says that levels
    // cannot be played).
    using LaunchResult = std::variant<std::shared_ptr<Scene>, std::string>;
    using LevelLauncher = std::function<LaunchResult(SceneManager*, const std::string& file, LevelSelect*)>;
    static LevelLauncher levelLauncher;
    // The level-set file's text, or nothing when it is missing; the asset
    // library's file unless replaced (tests read their own level sets).
    using LevelSetSource = std::function<std::optional<std::string>()>;
    static LevelSetSource levelSetSource;
    static LaunchResult notAvailable(SceneManager*, const std::string&, LevelSelect*);
    // The level scene of `file` through the launcher; a launcher that throws
    // or builds nothing gives its message instead, so a caller only shows
    // the scene or the message.
    static LaunchResult buildLevel(SceneManager* manager, const std::string& file, LevelSelect* levelSelect);
    static std::optional<std::string> readLevelSetAsset();
    // The level set of `assets`, read afresh with the level files' size cap;
    // a file it cannot read throws the LevelSetError the map shows.
    static std::string readLevelSetFrom(const platform::assets::AssetLibrary& assets);

    // A map arrow: its button and what it needs.
    struct MapArrow {
        std::shared_ptr<platform::display::Sprite> button;
        gl::levels::IslandArrow arrow;
    };

    explicit LevelSelect(SceneManager* manager);
    ~LevelSelect() override;

    void sceneEnter() override;
    void eventKeyDown(platform::events::KeyboardEvent& event) override;
    void eventEnterFrame(platform::events::Event& event) override;
    // The map is on its way to another island. Its buttons and arrows take
    // no pointer then, nor in the frame after it comes to rest.
    bool isScrolling() const { return scroll.active(); }
    // Back to the previous scene (Escape and the exit icon), unless a level
    // is on its way.
    virtual void back();

    virtual void clickButton(const std::shared_ptr<platform::display::Sprite>& button, const std::string& file);
    virtual void goToIsland(int island);
    virtual int getMaxIsland();
    virtual void updateLevelIcon(const std::string& file);
    virtual void updateArrowIcon(int island, std::optional<bool> reversed = std::nullopt);
    // The tutorials' statuses, the very objects the map keeps.
    virtual gl::levels::LevelStatusMap getTutorials();
    // The name a level's label shows: its status's, as the record keeps it,
    // unless that cannot be a label (a stored name too long or of several
    // lines); then the level set's own name.
    std::string nameShown(const std::string& file) const;
    virtual void skipLevel(const std::string& file);
    virtual void completedLevel(const std::string& file);
    // A level was started, from the map or from the tutorial list: it is no
    // longer new, and its icon stops pulsing.
    virtual void levelLaunched(const std::string& file);
    // One straight stroke of the map path; the control points are not used.
    virtual void drawBezier(platform::display::Graphics& graphics, gl::Point start, gl::Point control1,
                            gl::Point control2, gl::Point end);

    std::shared_ptr<platform::display::Sprite> levelsSprite;
    gl::levels::IslandState currentSet;
    int numSets = 0;
    gl::levels::LevelStatusMap levelStatuses;
    std::map<std::string, std::shared_ptr<platform::display::Sprite>> levelButtons;
    std::map<int, MapArrow> levelArrows;
    int levelsTotal = 0;
    int levelsCompleted = 0;
    std::shared_ptr<platform::display::TextField> completion;
    std::shared_ptr<Popup> popup;
    bool popupLeave = false;
    bool haveClicked = false;

    // Parts of the map that tests and later helpers look at.
    std::shared_ptr<platform::display::Sprite> viewport;
    std::shared_ptr<platform::display::Sprite> background;
    std::shared_ptr<platform::display::Sprite> pathLayer;
    std::shared_ptr<platform::display::Sprite> exitIcon;
    // Every pop, pulse and slide of the map runs here and ends with it.
    std::shared_ptr<platform::tween::TweenGroup> tweenGroup;

private:
    void buildMap(const gl::levels::LevelSet& set);
    void loadProgress(const gl::levels::LevelSet& set, const std::string& text);
    void addLevelButton(const gl::levels::LevelSet::Placed& placed, double offset);
    void addArrow(int island, const gl::levels::IslandArrow& arrow, double offset);
    // A label for the icon at (x, y) of an island's screen, that island
    // `offset` down the map.
    void addLabel(const std::string& text, double x, double y, double offset, bool below);
    void drawPath(const gl::levels::LevelSet::Island& island, double offset);
    void installHover(const std::shared_ptr<platform::display::Sprite>& button, bool guarded);
    // Pops the button (1.1, then back to 1) and runs `then` once it is back.
    void pop(const std::shared_ptr<platform::display::Sprite>& button, std::function<void()> then);
    void launch(const std::string& file);
    // A message sliding in from the left; `keep` makes it the scene's popup.
    // `plain` shows the text as written (an error's text), not as HTML.
    std::shared_ptr<Popup> slideInMessage(const std::string& text, bool keep, bool plain = false);
    void removePopup();
    void setIcon(const std::shared_ptr<platform::display::Sprite>& button,
                 std::shared_ptr<const platform::svg::SvgDocument> art, double size, bool pulse);
    void updateCompletion();
    void saveStatuses();
    std::weak_ptr<LevelSelect> weakSelf();

    // Level file -> its name in the level set, which the reader has bounded.
    std::map<std::string, std::string> setNames;
    // The map's scroll to the shown island.
    platform::tween::TweenHandle scroll;
};

}  // namespace velmora::gui::scenes
