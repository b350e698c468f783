/*
 * Tests OperatingSystem's process-wide services: the language read from the locale variables, URL
 * opening through a replaceable opener, the wall clock, randomUnit, and the screen size without
 * and with SDL's video subsystem. The tests that change the environment or the opener put it back
 * before their checks. LocaleVariables snapshots LC_ALL, LC_MESSAGES and LANG when built and
 * restores them when destroyed, and the URL tests reset the opener to nullptr.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/os/OperatingSystem.hpp"

using platform::os::OperatingSystem;

namespace {

// Sets the locale variables for one case and restores them afterwards.
class LocaleVariables {
public:
    // saved_[i] lines up with NAMES[i]. nullopt marks a variable that was unset, as distinct from
    // one set to an empty value.
    LocaleVariables() {
        for (const char* name : NAMES) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~LocaleVariables() {
        // 3 matches the size of NAMES. A variable that was unset before is unset again, not left
        // as an empty value.
        for (std::size_t i = 0; i < 3; ++i) set(NAMES[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // nullptr unsets the variable, while an empty string sets it to empty, which the fifth case
    // needs.
    void set(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

    // The order in which the cases expect the variables to be consulted, first to last.
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST(OperatingSystem, LanguageFromTheFirstSetLocaleVariable) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // Read by the expected column, the first non-empty variable wins, so empty LC_ALL and
    // LC_MESSAGES fall through to pt_BR. The codeset after '.' and the modifier after '@' are
    // dropped and '_' becomes '-', so en_US.UTF-8 gives en-US. No variable, C, C.UTF-8, POSIX and
    // a value that is not a language tag all give en.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "en_US.UTF-8", "en-US"},
        {nullptr, "de_DE@euro", "en_US.UTF-8", "de-DE"},
        {"fr_CA.UTF-8", "de_DE", "en_US", "fr-CA"},
        {"", "", "pt_BR", "pt-BR"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "nl", "nl"},
        {nullptr, nullptr, "es_419", "es-419"},
        {nullptr, nullptr, "x\"; rm -rf", "en"},
    };
    for (const auto& c : cases) {
        // A fresh snapshot is taken for each case and all three variables are set, so no case
        // inherits another's values.
        LocaleVariables vars;
        vars.set("LC_ALL", c.all);
        vars.set("LC_MESSAGES", c.messages);
        vars.set("LANG", c.lang);
        EXPECT_EQ(OperatingSystem::systemLanguage(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(OperatingSystem, AnAddressTheDesktopCannotOpenIsReportedAsNotOpened) {
    // A stub opener that refuses, so no desktop program starts and only the refusal and its stderr
    // message are exercised.
    OperatingSystem::setUrlOpener([](const std::string&) { return false; });
    testing::internal::CaptureStderr();
    const bool opened = OperatingSystem::openUrl("https://quillory.example/");
    const std::string message = testing::internal::GetCapturedStderr();
    // The opener is reset before the checks, so later tests get the default opener whatever the
    // outcome.
    OperatingSystem::setUrlOpener(nullptr);
    EXPECT_FALSE(opened);
    // Scheme, host and port: a path or query may carry a key.
    EXPECT_NE(message.find("\"https://quillory.example\""), std::string::npos) << message;
}

TEST(OperatingSystem, ADesktopWithoutAnOpenerOpensNothing) {
    const char* before = std::getenv("PATH");
    const std::string saved = before ? before : "";
    // With PATH naming only an empty folder and no stub opener installed, the test expects openUrl
    // to fail and still log the address's origin.
    const auto empty = std::filesystem::path(testing::TempDir()) / "quillory-no-opener";
    std::filesystem::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    testing::internal::CaptureStderr();
    const bool opened = OperatingSystem::openUrl("https://quillory.example/");
    const std::string message = testing::internal::GetCapturedStderr();
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(opened);
    // Scheme, host and port: a path or query may carry a key.
    EXPECT_NE(message.find("\"https://quillory.example\""), std::string::npos) << message;
}

TEST(OperatingSystem, OnlyWebAddressesAreOpened) {
    std::vector<std::string> opened;
    // Records every URL handed on, so the final comparison proves the rejected ones never reached
    // the opener.
    OperatingSystem::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    testing::internal::CaptureStderr();
    EXPECT_TRUE(OperatingSystem::openUrl("https://quillory.example/about?x=1&y=2"));
    EXPECT_TRUE(OperatingSystem::openUrl("http://quillory.example/"));
    // These are rejected: other schemes, an empty string, a bare host, a URL containing a newline,
    // and a value starting with a dash.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "quillory.example",
                            "https://x.example/\nsecond line", "-h"}) {
        EXPECT_FALSE(OperatingSystem::openUrl(bad)) << bad;
    }
    const std::string message = testing::internal::GetCapturedStderr();
    OperatingSystem::setUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://quillory.example/about?x=1&y=2", "http://quillory.example/"}));
    // For a non-web URL the log shows the scheme with a placeholder for the host, and the path
    // never appears.
    EXPECT_NE(message.find("\"file://(host not shown)\""), std::string::npos) << message;
    EXPECT_EQ(message.find("passwd"), std::string::npos) << message;
}

TEST(OperatingSystem, ClocksAndScreen) {
    const double now = OperatingSystem::wallClockSeconds();
    // Two seconds of slack covers the time between the two clock reads.
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)), 2.0);
    for (int i = 0; i < 100; ++i) {
        const double r = OperatingSystem::randomUnit();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
    // Before the video system is up there is no screen to ask.
    const auto size = OperatingSystem::screenResolution();
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST(OperatingSystem, ScreenIsTheDesktopOfTheDisplay) {
    // SDL's dummy video driver reports one 1024x768 display.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old ? old : "";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const auto size = OperatingSystem::screenResolution();
    // The subsystem is shut down and the variable restored before the checks, so later tests see
    // the caller's video driver setting.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (old) {
        ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 768);
}
