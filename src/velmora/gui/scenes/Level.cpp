#include "velmora/gui/scenes/Level.hpp"

#include "velmora/Trace.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/levels/LevelLoader.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/scenes/LevelLaunch.hpp"

namespace velmora::gui::scenes {

using platform::display::Sprite;

namespace {
constexpr double AREA_WIDTH = 1200;
constexpr double AREA_HEIGHT = 900;
// The skip button stands this far inside the design area's bottom-left corner.
constexpr double SKIP_MARGIN = 5;
}  // namespace

Level::LaunchResult Level::create(SceneManager* manager, const std::string& path, LevelSelect* levelSelect) {
    return createFrom(manager, path, levelSelect, platform::assets::AssetLibrary::shared());
}

Level::LaunchResult Level::createFrom(SceneManager* manager, const std::string& path, LevelSelect* levelSelect,
                                      platform::assets::AssetLibrary& assets) {
    std::string error;
    auto file = LevelLaunch::read(path, error, assets);
    if (!file) return error;
    std::shared_ptr<Scene> scene = Game::create<Level>(manager, path, levelSelect, assets, std::move(file));
    return scene;
}

Level::Level(SceneManager* manager, std::string currentLevel, LevelSelect* levelSelect,
             platform::assets::AssetLibrary& assets, std::optional<gl::levels::LevelFile> launchFile)
    : Game(manager),
      currentLevel(std::move(currentLevel)),
      levelSelect(levelSelect),
      assets(&assets),
      launchFile(std::move(launchFile)) {
    forcedArea = std::make_shared<Sprite>();
    tutorialHighlight = std::make_shared<Sprite>();
    tutorialHighlight->setMouseEnabled(false);
    // The panel belongs to this scene and never outlives it.
    tutorialPopup = std::make_shared<Popup>(
        "", [this] { tutorialPopupClicked(); }, Popup::DEFAULT_COLOR);
    tutorialPopup->setDismissText(CONTINUE_HINT);
    auto field = tutorialPopup->getTextField();
    field->setWordWrap(true);
    field->setWidth(MESSAGE_WIDTH / (field->scaleX() != 0 ? field->scaleX() : 1));
    tutorialPopup->updateElementPositions();
}

Level::~Level() = default;

std::string Level::generateSeed(bool newSeed) {
    return gl::levels::levelSeed(Game::generateSeed(newSeed), currentLevel);
}

void Level::init(const std::string&, bool newSeed) {
    Game::init(gl::levels::levelTypeText(currentLevel), newSeed);
}

gl::levels::LevelFile Level::readFile() {
    std::string error;
    if (auto file = LevelLaunch::read(currentLevel, error, *assets)) return std::move(*file);
    TRACE(error + " (the level as it was launched is played)");
    return launchFile ? *launchFile : gl::levels::LevelFile{};
}

void Level::generateLevel() {
    const auto file = readFile();
    auto& model = *hospital->getObject();
    const auto level = gl::levels::LevelLoader::apply(file, currentLevel, model, *tableau->getObject());
    levelName = level.levelName;
    forcedActions = level.forcedActions;
    tutorialMessages = level.tutorialMessages;
    manualPatients = level.manualPatients;
    forcedTurnToWin = level.forcedTurnToWin;
    skipLobbyAtStart = level.skipLobbyAtStart;
    skippable = level.skippable;
    if (level.phasePeriodMultiplier) phasePeriodMultiplier = *level.phasePeriodMultiplier;

    skipButton.reset();
    if (skippable) {
        skipButton = std::make_shared<Button>(SKIP_WIDTH, SKIP_HEIGHT, SKIP_TEXT_SCALE, false, SKIP_TUTORIAL, [this] {
            skip();
            back();
        });
        skipButton->setX(-AREA_WIDTH / 2 + SKIP_MARGIN + skipButton->width() / 2);
        skipButton->setY(AREA_HEIGHT / 2 - SKIP_MARGIN - skipButton->height() / 2);
        addChild(skipButton);
    }
    addChild(forcedArea);
}

std::shared_ptr<gl::Room> Level::readRoom(const gl::levels::LevelFile::RoomSpec& spec) {
    return gl::levels::LevelLoader::buildRoom(spec, *hospital->getObject());
}

void Level::restarted() {
    currentMsg = 0;
    tutorialMessageLast = MessageState{};
    Game::restarted();
}

void Level::skip() {}

void Level::tutorialPopupClicked() {}

}  // namespace velmora::gui::scenes
