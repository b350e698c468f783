#include "platform/app/TopLevel.hpp"

#include <cstdio>
#include <exception>

#include "platform/trace/Trace.hpp"

namespace platform::app {

int TopLevel::run(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        // Its text may carry a library's words or a path as they came.
        std::printf("Error : %s\n", trace::message(e.what()).c_str());
    } catch (...) {
        std::printf("Error : %s\n", "unknown failure");
    }
    std::fflush(stdout);
    return kFailureStatus;
}

}  // namespace platform::app
