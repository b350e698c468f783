#pragma once

#include <functional>

namespace platform::app {

// The handler around start-up and the frame loop: an exception that
// escapes prints "Error : <text>" on standard output and the program ends
// with status -1 (255 as the shell sees it).
class TopLevel {
public:
    static constexpr int kFailureStatus = 255;
    // Runs `body` and returns its status, or kFailureStatus after an escape.
    static int run(const std::function<int()>& body);
};

}  // namespace platform::app
