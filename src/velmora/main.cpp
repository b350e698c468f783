#include <cstdio>
#include <memory>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/app/MessageBox.hpp"
#include "platform/app/TopLevel.hpp"
#include "platform/app/Window.hpp"
#include "platform/app/WindowSettings.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "platform/trace/Trace.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/AnalyticsTransport.hpp"
#include "velmora/external/WebAnalyticsTransport.hpp"
#include "velmora/gui/scenes/Game.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"

// The program entry: opens the window and, once its stage exists, builds
// the main sprite; then runs the frame loop until the game is left or the
// window closed. The asset library finds its own folder, so the current
// directory is never changed.
class ApplicationMain {
public:
    ApplicationMain() = delete;

    // Start-up that cannot go on: the reason on standard error, and in a
    // box for a player who started the game from a desktop menu.
    static constexpr int CANNOT_START = 1;

    static int main() {
        // Without its art the game would open a black window with nothing
        // in it but the version.
        if (const auto problem = platform::assets::AssetLibrary::rootProblem()) {
            std::fprintf(stderr, "quillory: %s\n", problem->c_str());
            platform::app::MessageBox::showError("Quillory cannot start",
                                                 "Quillory cannot find its pictures and levels:\n" + *problem);
            return CANNOT_START;
        }
        platform::app::WindowSettings settings;
        settings.width = 1200;
        settings.height = 900;
        settings.frameRate = 30;
        settings.background = 0xFFFFFF;
        settings.hardware = true;
        settings.resizable = true;
        settings.title = "Quillory";
        std::unique_ptr<platform::app::Application> application;
        try {
            application = std::make_unique<platform::app::Application>(settings);
        } catch (const platform::app::NoDisplay& noDisplay) {
            // Nobody would see a box either.
            std::fprintf(stderr, "quillory: %s\n", platform::trace::message(noDisplay.what()).c_str());
            return CANNOT_START;
        }
        startUp(*application);
        const int status = application->run();
        shutDown();
        return status;
    }

private:
    static void startUp(platform::app::Application& application) {
        using platform::os::OperatingSystem;
        using velmora::external::Analytics;
        // The launch is reported while the main sprite is built, so the
        // reporter has to know the machine and its way out before that.
        const auto screen = OperatingSystem::screenResolution(application.window().handle());
        Analytics::setVisitor({double(screen.width), double(screen.height), OperatingSystem::systemLanguage()});
        Analytics::setTransport(velmora::external::WebAnalyticsTransport::fromEnvironment());
        // The main menu's random button starts a play scene of random mode.
        velmora::gui::scenes::MainMenu::gameFactory = [](velmora::gui::SceneManager* manager) {
            return velmora::gui::scenes::Game::create(manager);
        };
        velmora::VelmoraMain::main();
    }

    // The game's objects go before the window and the sound device they use.
    static void shutDown() {
        velmora::VelmoraMain::instance.reset();
        velmora::VelmoraMain::soundManager.reset();
        velmora::gl::SoundManager::sounds.clear();
        velmora::external::Analytics::shutdown();
        velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
    }
};

int main() {
    return platform::app::TopLevel::run(ApplicationMain::main);
}
