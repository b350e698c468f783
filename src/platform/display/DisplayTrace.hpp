#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::display {

// Trace lines of the display list ("File.cpp:LINE: message" on standard
// error) for misuse it corrects and carries on from. Tests install a sink.
class DisplayTrace {
public:
    using Sink = std::function<void(const std::string& line)>;
    static void write(std::string_view file, int line, std::string_view message);
    // An empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
};

}  // namespace platform::display

#define PLATFORM_TRACE(msg) ::platform::display::DisplayTrace::write(__FILE__, __LINE__, (msg))
