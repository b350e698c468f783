#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/OptionSlider.hpp"
#include "velmora/gui/Scene.hpp"

namespace velmora::gui::scenes {

// The options: sound and music volumes and the game speed on three sliders,
// full screen, and the progress reset behind a confirmation. Built once, from
// the volumes and the phase period of that moment; afterwards only its own
// controls change them, so it never needs to read them again.
//
// Opened from a game, the reset is covered and does nothing: resetting the
// progress under a running level would pull the level select from under it.
// A reset question left open goes when the scene is left, so it never comes
// back armed in the options of a game.
class OptionsMenu : public Scene {
public:
    static constexpr double WIDTH = 780;
    static constexpr double HEIGHT = 765;
    // While a knob is dragged its value applies at once on every move, but
    // the "options" record (a whole-file write with an fsync) is written at
    // most once in this many seconds, and once more when the drag ends.
    static constexpr double STORE_INTERVAL = 0.25;

    static inline const std::string RESET_QUESTION =
        "Are you sure you want to reset your progress?\nThis is not reversible!";

    explicit OptionsMenu(SceneManager* manager);

    void sceneEnter() override {}
    void sceneLeave() override;
    void eventEnterFrame(platform::events::Event& event) override;
    void eventKeyDown(platform::events::KeyboardEvent& event) override;

    // Covers and disarms the reset (true, from a game) or uncovers it
    // (false, from the main menu). Called just before the scene is shown.
    virtual void setInGame(bool inGame);
    virtual void toggleFullscreen();
    virtual void back();

    // Slider value to its text: volumes cut off, speed rounded.
    static std::string volumeText(double value);
    static std::string speedText(double value);

    // One slider row. `apply` makes a value heard or seen at once, `store`
    // makes it last; a drag calls `apply` on every move and `store` only now
    // and then.
    struct Row {
        std::shared_ptr<platform::display::TextField> valueText;
        std::shared_ptr<Button> label;
        std::shared_ptr<OptionSlider> slider;
        std::function<void(double)> apply;
        std::function<void(double)> store;
        double lastValue = 0;
        bool unstored = false;
        double storedAt = -1e9;
    };
    enum RowIndex { SOUND, MUSIC, SPEED };
    std::array<Row, 3> rows;

    std::shared_ptr<platform::display::Sprite> panel;
    std::shared_ptr<platform::display::TextField> title;
    std::shared_ptr<Button> fullscreenButton;
    std::shared_ptr<Button> resetButton;
    std::shared_ptr<platform::display::Sprite> fadeoutSprite;
    std::shared_ptr<platform::display::Sprite> exitIcon;

private:
    void buildRow(RowIndex index, const std::string& labelText, double y, double minValue, double maxValue,
                  double value, const std::string& text);
    void changed(Row& row, double value);
    // Writes the row's last value if it has not been written yet.
    void storeRow(Row& row);
    void storeAll();
    void resetProgress();

    platform::events::ListenerHandle stageRelease_;
    bool inGame_ = false;
};

}  // namespace velmora::gui::scenes
