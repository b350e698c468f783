#include "platform/app/TopLevel.hpp"

#include <cstdio>
#include <exception>

namespace platform::app {

int TopLevel::run(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
    } catch (...) {
        std::printf("Error : %s\n", "unknown failure");
    }
    std::fflush(stdout);
    return kFailureStatus;
}

}  // namespace platform::app
