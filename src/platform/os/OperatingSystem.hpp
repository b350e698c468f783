#pragma once

#include <functional>
#include <string>

struct SDL_Window;

namespace platform::os {

// What the game asks of the machine it runs on.
class OperatingSystem {
public:
    struct ScreenSize {
        int width = 0;
        int height = 0;
    };

    OperatingSystem() = delete;

    // The desktop size of the display holding `window` (the first display
    // without one); 0x0 before the video system is up.
    static ScreenSize screenResolution(SDL_Window* window = nullptr);

    // From the first set of LC_ALL, LC_MESSAGES and LANG, as "en-US";
    // "C", "POSIX", unset or unreadable give "en".
    static std::string systemLanguage();

    // Opens an http or https address in the desktop's browser, handing it
    // over as one argument (never through a shell). Other addresses are
    // refused; returns whether the desktop took the address (false also when
    // it has no way to open one).
    static bool openUrl(const std::string& url);
    // Replaces the browser, for tests; it answers whether it opened the
    // address. An empty function restores the browser.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void setUrlOpener(UrlOpener opener);

    // Seconds since the epoch, for clock-seeded generators.
    static double wallClockSeconds();
    // A number in [0, 1) from a generator nobody seeds.
    static double randomUnit();
};

}  // namespace platform::os
