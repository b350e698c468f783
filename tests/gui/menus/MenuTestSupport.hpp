#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "gui/GameTestSupport.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"

namespace menu_test {

// A scene that does nothing, standing in for the play scene.
class StandInScene : public velmora::gui::Scene {
public:
    using Scene::Scene;
};

// A scene manager whose level select cannot be built, as when the level-set
// file is broken; the tutorial list, which reads the level select, fails
// with it.
class BrokenLevelSetManager : public velmora::gui::SceneManager {
public:
    std::shared_ptr<velmora::gui::Scene> getScene(velmora::gui::SceneNames name) override {
        if (broken && (name == velmora::gui::SceneNames::LEVELSELECT || name == velmora::gui::SceneNames::TUTORIALS))
            throw std::runtime_error("levels/level_select.xml: no island element");
        return SceneManager::getScene(name);
    }
    bool broken = true;
};

// A whole fresh game in a 1200 x 900 window-less stage: the main sprite,
// its sound manager on a recorder, and the scene manager showing the main
// menu. Web links go to a recorder. Positions given to the helpers are
// design-area coordinates (the letterbox is the identity at this size).
class MenuRun {
public:
    MenuRun() : run(std::make_unique<game_test::FreshRun>()), driver(*run->driver) {
        const auto font = velmora::gui::Resources::getFont();
        const auto& known = driver.textEngine()->families();
        if (!font->file.empty() && std::find(known.begin(), known.end(), font->fontName) == known.end())
            driver.textEngine()->addFontFile(font->file.string());
        platform::os::OperatingSystem::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        velmora::gui::scenes::MainMenu::gameFactory = nullptr;
        sounds = std::make_shared<game_test::RecordingSoundOutput>();
        // The map and the tutorial list read a fixture level set, not the
        // shipped one.
        levelSet = test_data::readFile(test_data::dataPath("levelset/nine_islands.xml"));
        velmora::gui::scenes::LevelSelect::levelSetSource = [this] { return std::optional<std::string>(levelSet); };
    }
    ~MenuRun() {
        platform::os::OperatingSystem::setUrlOpener(nullptr);
        velmora::gui::scenes::MainMenu::gameFactory = nullptr;
        velmora::gui::scenes::LevelSelect::levelSetSource = &velmora::gui::scenes::LevelSelect::readLevelSetAsset;
    }

    // Some tests prepare the store before the game starts.
    void launch() { velmora::VelmoraMain::main(sounds); }

    velmora::gui::SceneManager& manager() { return *velmora::VelmoraMain::instance->manager; }
    template <typename T>
    std::shared_ptr<T> scene(velmora::gui::SceneNames name) {
        return std::dynamic_pointer_cast<T>(manager().getScene(name));
    }
    std::shared_ptr<velmora::gui::Scene> current() { return manager().getCurrentScene(); }

    void click(double x, double y) { driver.click(x + 600, y + 450); }
    void press(double x, double y) { driver.mouseDown(x + 600, y + 450); }
    void move(double x, double y) { driver.mouseMove(x + 600, y + 450); }
    void release(double x, double y) { driver.mouseUp(x + 600, y + 450); }
    void key(unsigned code) { driver.pressKey(code); }
    void frames(int count) { run->frames(count); }
    // Long enough for any slide or button pop to end.
    void settle() { run->seconds(0.5); }

    // The centre of `object` in design-area coordinates.
    static platform::geom::Point centreOf(const platform::display::DisplayObject& object) {
        const auto bounds = object.getBounds(nullptr);
        const auto global = object.localToGlobal({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
        return {global.x - 600, global.y - 450};
    }
    void clickOn(const platform::display::DisplayObject& object) {
        const auto p = centreOf(object);
        click(p.x, p.y);
    }

    // The children of `container` of type T, bottom first.
    template <typename T>
    static std::vector<std::shared_ptr<T>> childrenOf(const platform::display::DisplayObjectContainer& container) {
        std::vector<std::shared_ptr<T>> found;
        for (int i = 0; i < container.numChildren(); ++i) {
            if (auto child = std::dynamic_pointer_cast<T>(container.getChildAt(i))) found.push_back(child);
        }
        return found;
    }

    // The bytes of a stored record's file as they are on disk now.
    static std::string onDisk(const std::string& record) {
        std::ifstream in(velmora::external::Storage::getObject(record)->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A field's value as the next run would read it.
    static platform::storage::Value storedField(const std::string& record, const std::string& field) {
        game_test::FreshRun::newRunOfStore();
        return velmora::external::Storage::getData(record).get(field);
    }

    std::unique_ptr<game_test::FreshRun> run;
    platform::app::HeadlessDriver& driver;
    std::shared_ptr<game_test::RecordingSoundOutput> sounds;
    std::vector<std::string> opened;
    std::string levelSet;
};

}  // namespace menu_test
