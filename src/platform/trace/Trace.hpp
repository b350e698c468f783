#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::trace {

// The one trace facility of the program, for the platform and the game
// alike: "File.cpp:LINE: message" lines on standard error, for values that
// were corrected and things that were skipped or refused. It depends on
// nothing, so the headless rules engine uses it too.
//
// Tests capture the lines by installing a sink. Lines may come from a
// background thread (the web worker): the sink is called under a lock, one
// line at a time.
class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(std::string_view file, int line, std::string_view message);
    // An empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
    // The file name without its folders, as trace lines show it.
    static std::string_view fileName(std::string_view path);
    // Text from outside the program (a file, the environment) as a message
    // may quote it: control characters, newlines included, and bytes that
    // are not UTF-8 are written as \xNN, so a quote can neither drive the
    // terminal nor split one message over two lines.
    static std::string printable(std::string_view text);
};

// Short for Trace::printable.
inline std::string printable(std::string_view text) {
    return Trace::printable(text);
}

}  // namespace platform::trace

#define PLATFORM_TRACE(msg) ::platform::trace::Trace::write(__FILE__, __LINE__, (msg))
