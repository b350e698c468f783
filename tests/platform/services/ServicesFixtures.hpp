#pragma once

#include <cstdlib>
#include <filesystem>

namespace quillory_test {

// The small files the services tests read, in the source tree.
inline std::filesystem::path servicesData() {
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "data" / "services";
}

}  // namespace quillory_test
