#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/storage/SharedObject.hpp"

namespace quillory_test {

// A fresh temporary folder used as XDG_DATA_HOME for the life of the
// object; the open records are forgotten on both ends so every test starts
// from a new run.
class ScopedDataHome {
public:
    ScopedDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-test-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        platform::storage::SharedObject::closeAll();
    }
    ~ScopedDataHome() {
        platform::storage::SharedObject::closeAll();
        if (previous_) {
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path store() const { return folder_ / "quillory"; }

private:
    std::filesystem::path folder_;
    std::optional<std::string> previous_;
};

// A file's whole content, or "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `text` as the whole file, making its folder first.
inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace quillory_test
