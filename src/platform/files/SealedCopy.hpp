#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::files {

// Bytes already read and checked, in an anonymous file of this process that
// is sealed so that they can never change, under a path that any library
// opens as a plain file (/proc/self/fd/N). For the libraries that will only
// take a path, and open it again whenever they like (fontconfig, Pango and
// cairo with a font): they read the bytes that were checked, never whatever
// the file on disk has become. The path is good for as long as the copy
// lives.
class SealedCopy {
public:
    // Nothing, with `error` set, when no such file can be made (out of
    // descriptors or memory).
    static std::optional<SealedCopy> of(const std::string& bytes, const std::string& name, std::string& error);

    SealedCopy(SealedCopy&& other) noexcept;
    SealedCopy& operator=(SealedCopy&& other) noexcept;
    SealedCopy(const SealedCopy&) = delete;
    SealedCopy& operator=(const SealedCopy&) = delete;
    ~SealedCopy();

    const std::filesystem::path& path() const { return path_; }

private:
    explicit SealedCopy(int fd);
    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace platform::files
