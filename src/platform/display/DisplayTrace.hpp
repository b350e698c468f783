#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/trace/Trace.hpp"

namespace platform::display {

// Trace lines of the display list, for misuse it corrects and carries on
// from. They go through the program's one trace facility; this name stays
// for the display code and its tests.
class DisplayTrace {
public:
    using Sink = trace::Trace::Sink;
    static void write(std::string_view file, int line, std::string_view message) {
        trace::Trace::write(file, line, message);
    }
    // An empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink) { return trace::Trace::setSink(std::move(sink)); }
};

}  // namespace platform::display
