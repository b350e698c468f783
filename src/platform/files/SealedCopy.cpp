/*
 * Copies checked bytes into an anonymous memory file, seals it against every change, and exposes
 * it as the path /proc/self/fd/N. The object owns the descriptor: it closes it on destruction or
 * on move-assignment over a live copy, and a moved-from copy holds -1.
 */
#include "platform/files/SealedCopy.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/trace/Trace.hpp"

namespace platform::files {

std::optional<SealedCopy> SealedCopy::of(const std::string& bytes, const std::string& name, std::string& error) {
    // Truncating the name keeps it within the kernel's length limit for memfd names.
    const int fd = ::memfd_create(name.substr(0, 200).c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = trace::reason(std::strerror(errno));
        return std::nullopt;
    }
    // The copy owns the descriptor from here, so every failure return below closes it.
    SealedCopy copy(fd);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write or any error other than EINTR stops the loop. The short count is then
        // caught by the check below.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Seals against shrinking, growing and writing, then against adding or removing seals, so the
    // contents stay fixed for the descriptor's life.
    if (done < bytes.size() ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        // Falls back to EIO when errno is zero, so a reason is always given.
        error = trace::reason(std::strerror(errno ? errno : EIO));
        return std::nullopt;
    }
    return copy;
}

SealedCopy::SealedCopy(int fd) : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)) {}

SealedCopy::SealedCopy(SealedCopy&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

SealedCopy& SealedCopy::operator=(SealedCopy&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

SealedCopy::~SealedCopy() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::files
