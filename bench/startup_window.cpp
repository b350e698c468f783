// Start-up time of the game: from process start to the first frame of the
// main menu shown in the window. Does what the program entry does, then
// prints the wall-clock time (nanoseconds since the epoch) at which the
// first frame was presented and ends; bench/startup.sh runs it under Xvfb
// and subtracts the time at which it started the process.
#include <chrono>
#include <cstdio>

#include "platform/app/Application.hpp"
#include "platform/app/Host.hpp"
#include "platform/app/TopLevel.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/AnalyticsTransport.hpp"
#include "velmora/external/WebAnalyticsTransport.hpp"

int main() {
    return platform::app::TopLevel::run([] {
        using platform::os::OperatingSystem;
        using velmora::external::Analytics;
        platform::app::Application application{platform::app::WindowSettings{}};
        const auto screen = OperatingSystem::screenResolution(application.window().handle());
        Analytics::setVisitor({double(screen.width), double(screen.height), OperatingSystem::systemLanguage()});
        Analytics::setTransport(velmora::external::WebAnalyticsTransport::fromEnvironment());
        velmora::VelmoraMain::main();
        long long shownAt = 0;
        application.onFramePresented = [&](long frame) {
            if (frame != 1) return;
            shownAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
            application.exit(0);
        };
        const int status = application.runFrames(300);
        std::printf("%lld\n", shownAt);
        velmora::VelmoraMain::instance.reset();
        velmora::VelmoraMain::soundManager.reset();
        Analytics::shutdown();
        Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
        return shownAt ? status : 1;
    });
}
