/*
 * Answers questions about the host: the desktop display size through SDL, a language tag from the
 * locale variables, wall-clock seconds and a uniform random number. It also opens web addresses.
 * Opening goes through a replaceable opener kept in one function-local static that openUrl and
 * setUrlOpener share. When that opener is empty, the desktop path first requires an executable
 * xdg-open on PATH, then hands the address to SDL. A refused or failed open leaves one trace line
 * that shows the address without its user information.
 */
#include "platform/os/OperatingSystem.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/net/WebSender.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::os {
namespace {

// A function-local static is built on first use, so it exists whenever openUrl or setUrlOpener
// first runs.
OperatingSystem::UrlOpener& urlOpener() {
    static OperatingSystem::UrlOpener opener;
    return opener;
}

// SDL hands the address to the desktop's opener in a process whose end it
// does not wait for, so a desktop without one looks like success from here:
// look for the opener first.
bool desktopOpenerFound() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string dirs = path;
    std::size_t start = 0;
    // Empty PATH entries are skipped. For example, "/a::/b" checks "/a", passes over "" and then
    // checks "/b".
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Gives true for an empty string, so a locale with no territory passes the territory test.
bool allOf(const std::string& s, int (*test)(int)) {
    for (const unsigned char c : s) {
        if (!test(c)) return false;
    }
    return true;
}

}  // namespace

OperatingSystem::ScreenSize OperatingSystem::screenResolution(SDL_Window* window) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return {};
    return {mode.w, mode.h};
}

std::string OperatingSystem::systemLanguage() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            locale = v;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto underscore = locale.find('_');
    const std::string language = locale.substr(0, underscore);
    const std::string territory = underscore == std::string::npos ? "" : locale.substr(underscore + 1);
    // For example, "pt_BR.UTF-8" is cut to "pt_BR" and gives "pt-BR". "C" fails the length test
    // because its language has one letter. An unset locale yields an empty language and also falls
    // back.
    if (language.size() < 2 || language.size() > 3 || !allOf(language, [](int c) { return std::islower(c); }) ||
        territory.size() > 3 || !allOf(territory, [](int c) { return std::isalnum(c); })) {
        return "en";  // also "C" and "POSIX"
    }
    return territory.empty() ? language : language + "-" + territory;
}

bool OperatingSystem::openUrl(const std::string& url) {
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // The string is built with an explicit length of 3 so that the NUL is part of the search set;
    // a plain C string would end before it.
    if (!web || url.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) {
        PLATFORM_TRACE("Not opening \"" + net::WebSender::shownAddress(url) +
                       "\": only http and https addresses are opened");
        return false;
    }
    // A test opener, when set, decides alone. Otherwise the address is opened only if xdg-open
    // exists and SDL_OpenURL returns 0.
    const bool opened = urlOpener() ? urlOpener()(url) : desktopOpenerFound() && SDL_OpenURL(url.c_str()) == 0;
    if (!opened)
        PLATFORM_TRACE("Could not open \"" + net::WebSender::shownAddress(url) +
                       "\": the desktop has no way to open it");
    return opened;
}

void OperatingSystem::setUrlOpener(UrlOpener opener) {
    // Moving in an empty function puts openUrl back on the desktop path.
    urlOpener() = std::move(opener);
}

double OperatingSystem::wallClockSeconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // duration<double> keeps the fractional seconds.
    return std::chrono::duration<double>(now).count();
}

double OperatingSystem::randomUnit() {
    // The generator is seeded once from random_device on the first call, so later calls continue
    // the same sequence.
    static std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace platform::os
