#pragma once

// The suites' fixture files, found under the source tree that ctest names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace test_data {

// A path below tests/data/.
inline std::string dataPath(const std::string& relative) {
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/data/" + relative;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_data
