/*
 * Opens a small fixed-size Application whose stage holds one wrapped TextField with the message
 * and a closing hint. A key press or a mouse press on the stage ends the loop with status 0.
 * showError builds the box, runs it and destroys it within one call, reporting false when this
 * fails with a std::exception.
 */
#include "platform/app/MessageBox.hpp"

#include <exception>

#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"

namespace platform::app {

namespace {
constexpr double MARGIN = 24;
constexpr double TEXT_SIZE = 16;

// A fixed size that cannot be resized keeps the wrapped text within the window.
WindowSettings boxSettings(const std::string& title) {
    WindowSettings settings;
    settings.width = MessageBox::WIDTH;
    settings.height = MessageBox::HEIGHT;
    settings.background = MessageBox::BACKGROUND;
    settings.resizable = false;
    settings.title = title;
    return settings;
}
}  // namespace

const std::string MessageBox::CLOSE_HINT = "Press any key or click to close this window.";

MessageBox::MessageBox(const std::string& title, const std::string& text)
    : application_(boxSettings(title)), message_(std::make_shared<display::TextField>()) {
    display::TextFormat format;
    format.size = TEXT_SIZE;
    format.color = 0x000000;
    format.font = "sans-serif";
    message_->setDefaultTextFormat(format);
    // Wrapped at the window's width, as high as the text.
    message_->setAutoSize(display::TextFieldAutoSize::LEFT);
    message_->setWordWrap(true);
    // 640 minus two margins of 24 gives a text width of 592.
    message_->setWidth(WIDTH - 2 * MARGIN);
    message_->setText(text + "\n\n" + CLOSE_HINT);
    message_->setX(MARGIN);
    message_->setY(MARGIN);
    application_.stage().addChild(message_);
    // Both listeners share this lambda, so any key or any mouse press ends run() with 0.
    auto close = [this](events::Event&) { application_.exit(0); };
    // The handles are members, kept for as long as the box lives.
    onKey_ = application_.stage().listen(events::KeyboardEvent::KEY_DOWN, close);
    onClick_ = application_.stage().listen(events::MouseEvent::MOUSE_DOWN, close);
}

bool MessageBox::showError(const std::string& title, const std::string& text) {
    try {
        // The box and its window are destroyed before showError returns.
        MessageBox box(title, text);
        box.run();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace platform::app
