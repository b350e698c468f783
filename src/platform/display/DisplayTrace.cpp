/*
 * Formats trace messages as file name without directories, line and message, then passes them to
 * an installed sink or, when none is set, to standard error.
 */
#include "platform/display/DisplayTrace.hpp"

#include <iostream>

namespace platform::display {

namespace {
DisplayTrace::Sink& sink() {
    static DisplayTrace::Sink s;
    return s;
}
}  // namespace

void DisplayTrace::write(std::string_view file, int line, std::string_view message) {
    auto slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file = file.substr(slash + 1);
    std::string text = std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
    if (sink()) {
        sink()(text);
    } else {
        std::cerr << text << '\n';
    }
}

// Returns the previous sink so a caller can put it back.
DisplayTrace::Sink DisplayTrace::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace platform::display
