#pragma once

#include <memory>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/ListenerHandle.hpp"

namespace platform::app {

// A small window of its own with one message, for what must be said before
// (or instead of) the game's window. It is drawn by our renderer with the
// system's fonts, so it needs nothing of the game's assets and no dialog
// program on the machine.
class MessageBox {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 240;
    static constexpr std::uint32_t BACKGROUND = 0xEDEDED;
    static const std::string CLOSE_HINT;

    // Opens the window; throws NoDisplay or std::runtime_error as Window does.
    MessageBox(const std::string& title, const std::string& text);

    // Until the player closes the window, presses a key or clicks.
    int run() { return application_.run(); }
    Application& application() { return application_; }
    const display::TextField& message() const { return *message_; }

    // Shows the message and waits for the player. False when no window can
    // be opened (no display): the caller has said it elsewhere too.
    static bool showError(const std::string& title, const std::string& text);

private:
    Application application_;
    std::shared_ptr<display::TextField> message_;
    events::ListenerHandle onKey_;
    events::ListenerHandle onClick_;
};

}  // namespace platform::app
