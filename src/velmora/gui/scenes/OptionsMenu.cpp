#include "velmora/gui/scenes/OptionsMenu.hpp"

#include <cmath>

#include "platform/display/Stage.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/MenuParts.hpp"

namespace velmora::gui::scenes {

using external::Storage;
using platform::display::Sprite;
using platform::display::Stage;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::tween::Tween;

namespace {
constexpr double LABEL_WIDTH = 150;
constexpr double WIDE_WIDTH = 300;
constexpr double BUTTON_HEIGHT = 60;
constexpr double BUTTON_TEXT_SCALE = 2;
constexpr double VALUE_TEXT_SCALE = 2;
// Between the track's ends and the label and value text beside them.
constexpr double ROW_GAP = 50;
constexpr double FIRST_ROW_BELOW_TITLE = 80;
constexpr double WIDE_BUTTON_X = 180;
constexpr double FADEOUT_ALPHA = 0.5;
// The speed slider runs from the slowest phase (1 s) to the fastest (0.1 s):
// value = SPEED_SUM - period.
constexpr double SPEED_SUM = 1.1;

std::string percent(double whole) {
    return std::to_string(static_cast<long long>(whole)) + "%";
}

double now() {
    return Tween::clock() ? Tween::clock()->now() : 0;
}

}  // namespace

std::string OptionsMenu::volumeText(double value) {
    return percent(std::trunc(value * 100));
}

std::string OptionsMenu::speedText(double value) {
    return percent(std::floor(value * 100 + 0.5));
}

OptionsMenu::OptionsMenu(SceneManager* manager) : Scene(manager) {
    panel = MenuParts::panel(WIDTH, HEIGHT);
    addChild(panel);

    fadeoutSprite = std::make_shared<Sprite>();
    fadeoutSprite->graphics().clear();
    fadeoutSprite->graphics().beginFill(0x000000, 1);

    title = MenuParts::title("Options", HEIGHT);
    panel->addChild(title);

    const double titleHeight = title->height();
    const double y0 = title->y() + titleHeight + FIRST_ROW_BELOW_TITLE;
    const double step = (HEIGHT - titleHeight - ROW_GAP) / 4;

    auto& sounds = VelmoraMain::soundManager;
    const double effect = sounds ? sounds->getEffectVolume() : 0;
    const double music = sounds ? sounds->getMusicVolume() : 0;
    const double speed = 1 - (GuiHospital::getPhasePeriod() - 0.1);

    // What each row does with a new value at once, and what makes it last.
    // The volumes are heard at once through the sound manager's own values;
    // its setters, which also store them, run only when a value is stored.
    rows[SOUND].apply = [this](double v) {
        rows[SOUND].valueText->setText(volumeText(v));
        if (auto& sm = VelmoraMain::soundManager) sm->volumes["effect"] = v;
    };
    rows[SOUND].store = [](double v) {
        if (auto& sm = VelmoraMain::soundManager) sm->setEffectVolume(v);
    };
    rows[MUSIC].apply = [this](double v) {
        rows[MUSIC].valueText->setText(volumeText(v));
        if (auto& sm = VelmoraMain::soundManager) {
            sm->volumes["music"] = v;
            if (sm->currentMusic) sm->currentMusic->setVolume(v);
        }
    };
    rows[MUSIC].store = [](double v) {
        if (auto& sm = VelmoraMain::soundManager) sm->setMusicVolume(v);
    };
    // The speed is taken in whole percents, so a stored period is always
    // 1.1 - r / 100 for a whole r.
    rows[SPEED].apply = [this](double v) {
        const double r = std::floor(v * 100 + 0.5);
        rows[SPEED].valueText->setText(percent(std::floor((r / 100) * 100 + 0.5)));
    };
    rows[SPEED].store = [](double v) {
        const double r = std::floor(v * 100 + 0.5);
        GuiHospital::setPhasePeriod((1 - r / 100) + 0.1);
    };

    buildRow(SOUND, "Sound", y0, 0, 1, effect, volumeText(effect));
    buildRow(MUSIC, "Music", y0 + step, 0, 1, music, volumeText(music));
    buildRow(SPEED, "Speed", y0 + 2 * step, 0.1, 1, speed, speedText(speed));

    fullscreenButton = std::make_shared<Button>(WIDE_WIDTH, BUTTON_HEIGHT, BUTTON_TEXT_SCALE, true, "Toggle fullscreen",
                                                [this] { toggleFullscreen(); });
    fullscreenButton->setX(-WIDE_BUTTON_X);
    fullscreenButton->setY(y0 + 3 * step);
    panel->addChild(fullscreenButton);

    resetButton = std::make_shared<Button>(WIDE_WIDTH, BUTTON_HEIGHT, BUTTON_TEXT_SCALE, true, "Reset progress",
                                           [this] { resetProgress(); });
    resetButton->setX(WIDE_BUTTON_X);
    resetButton->setY(y0 + 3 * step);
    panel->addChild(resetButton);

    fadeoutSprite->graphics().drawRect(resetButton->x() - resetButton->width() / 2,
                                       resetButton->y() - resetButton->height() / 2, resetButton->width(),
                                       resetButton->height());
    fadeoutSprite->graphics().endFill();

    exitIcon = MenuParts::exitIcon();
    exitIcon->addEventListener(MouseEvent::CLICK, [this](Event& event) {
        event.stopImmediatePropagation();
        back();
    });
    addChild(exitIcon);

    fadeoutSprite->setAlpha(FADEOUT_ALPHA);
    fadeoutSprite->setVisible(false);
    panel->addChild(fadeoutSprite);

    // The end of a drag: whatever a knob showed last is written now.
    if (Stage* stage = Stage::current())
        stageRelease_ = stage->listen(MouseEvent::MOUSE_UP, [this](Event&) { storeAll(); });
}

void OptionsMenu::buildRow(RowIndex index, const std::string& labelText, double y, double minValue, double maxValue,
                           double value, const std::string& text) {
    Row& row = rows[index];
    row.lastValue = value;
    row.label = std::make_shared<Button>(LABEL_WIDTH, BUTTON_HEIGHT, BUTTON_TEXT_SCALE, true, labelText, [] {});
    row.valueText = MenuParts::textField(true, false);
    row.valueText->setScaleX(VALUE_TEXT_SCALE);
    row.valueText->setScaleY(VALUE_TEXT_SCALE);
    row.valueText->setText(text);
    row.slider = std::make_shared<OptionSlider>(minValue, maxValue, value, 0,
                                                [this, index](double v) { changed(rows[index], v); });

    const double track = row.slider->getTotalWidth();
    row.slider->setX(0);
    row.slider->setY(y);
    row.label->setX(row.slider->x() - track / 2 - ROW_GAP - row.label->width() / 2);
    row.label->setY(y);
    row.valueText->setX(row.slider->x() + track / 2 + ROW_GAP);
    row.valueText->setY(y - row.valueText->height() / 2);

    panel->addChild(row.valueText);
    panel->addChild(row.label);
    panel->addChild(row.slider);
}

void OptionsMenu::changed(Row& row, double value) {
    row.lastValue = value;
    row.apply(value);
    row.unstored = true;
    if (now() - row.storedAt >= STORE_INTERVAL) storeRow(row);
}

void OptionsMenu::storeRow(Row& row) {
    if (!row.unstored) return;
    row.unstored = false;
    row.storedAt = now();
    row.store(row.lastValue);
}

void OptionsMenu::storeAll() {
    for (auto& row : rows) storeRow(row);
}

void OptionsMenu::eventEnterFrame(Event&) {
    // A knob held still, or let go outside the window (which the stage
    // never hears), is written once its interval has passed.
    for (auto& row : rows) {
        if (row.unstored && (!row.slider->sliding || now() - row.storedAt >= STORE_INTERVAL)) storeRow(row);
    }
}

void OptionsMenu::sceneLeave() {
    storeAll();
}

void OptionsMenu::setInGame(bool inGame) {
    inGame_ = inGame;
    fadeoutSprite->setVisible(inGame);
    // Whatever was asked before is not for this showing.
    if (inGame) closeTransients();
}

void OptionsMenu::toggleFullscreen() {
    VelmoraMain::toggleFullscreen();
}

void OptionsMenu::back() {
    manager->popCurrentScene();
}

void OptionsMenu::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode == KeyboardEvent::ESCAPE) back();
}

void OptionsMenu::resetProgress() {
    if (inGame_) return;
    MenuParts::ask(
        *this, RESET_QUESTION,
        [this] {
            if (inGame_) return;
            // The level select is built again on its next use, from the
            // level-set file and the cleared record, as on a first start.
            manager->addScene(SceneNames::LEVELSELECT, nullptr);
            auto& data = Storage::getData("progress");
            data["dataHash"] = nullptr;
            data["currentSet"] = nullptr;
            data["levelStatuses"] = nullptr;
            Storage::flushData("progress");
        },
        nullptr, "Reset", "Cancel");
}

}  // namespace velmora::gui::scenes
