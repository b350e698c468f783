/*
 * Reads a whole regular file into a string under a byte cap. When it does not, it returns nothing
 * and fills in a refusal kind and reason: missing, not a regular file, too large, or failed.
 * readCapped opens the path and checks it with fstat before reading, then passes the descriptor to
 * readOpenCapped, which enforces the cap again while reading. When asked, it also records the
 * file's identity from the same open descriptor.
 */
#include "platform/files/CappedRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/trace/Trace.hpp"

namespace platform::files {
namespace {

// For example, 33554432 gives "32 MB" and 1000 gives "1000 bytes".
std::string capText(std::size_t bytes) {
    constexpr std::size_t MB = 1024 * 1024;
    return bytes % MB == 0 ? std::to_string(bytes / MB) + " MB" : std::to_string(bytes) + " bytes";
}

// Returns nullopt so that callers can fill the refusal and return in one statement.
std::nullopt_t refuse(Refusal& refusal, Unread kind, std::string reason) {
    refusal = {kind, std::move(reason)};
    return std::nullopt;
}

std::nullopt_t tooLarge(Refusal& refusal, std::size_t maxBytes) {
    return refuse(refusal, Unread::TooLarge, "it is larger than " + capText(maxBytes));
}

// What a path names when it is no regular file.
std::string notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is not a regular file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is not a regular file (a device)";
    if (S_ISSOCK(mode)) return "it is not a regular file (a socket)";
    return "it is not a regular file";
}

}  // namespace

FileIdentity FileIdentity::of(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

std::optional<std::string> readCapped(const std::filesystem::path& path, std::size_t maxBytes, Refusal& refusal,
                                      std::optional<FileIdentity>* identity) {
    // O_NONBLOCK makes opening a FIFO with no writer return at once, so the fstat check can refuse
    // it. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // errno is saved before strerror and reason are called, since those calls could change it.
        const int error = errno;
        return refuse(refusal, error == ENOENT ? Unread::Missing : Unread::Failed, trace::reason(std::strerror(error)));
    }
    // Closes the descriptor on every return path below, including each refusal.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(refusal, Unread::Failed, trace::reason(std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) return refuse(refusal, Unread::NotAFile, notAFile(st.st_mode));
    // Checked before any byte is read, so an oversized file costs only the fstat.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) return tooLarge(refusal, maxBytes);
    auto bytes = readOpenCapped(fd, static_cast<std::size_t>(st.st_size), maxBytes, refusal);
    if (bytes && identity) {
        // Only a file that stayed as it was while it was read is the one
        // whose bytes we hold.
        struct stat after {};
        // The identity is kept only when device, inode, size and modification time are unchanged
        // and the bytes read match the size. Otherwise it is set to nothing.
        const bool same = ::fstat(fd, &after) == 0 && FileIdentity::of(after) == FileIdentity::of(st) &&
                          static_cast<std::size_t>(after.st_size) == bytes->size();
        *identity = same ? std::optional(FileIdentity::of(after)) : std::nullopt;
    }
    return bytes;
}

std::optional<std::string> readOpenCapped(int fd, std::size_t sizeAtOpen, std::size_t maxBytes, Refusal& refusal) {
    std::string text;
    // Reserves no more than the cap, even if the reported size is larger.
    text.reserve(std::min(sizeAtOpen, maxBytes));
    char chunk[65536];
    for (;;) {
        // One byte past the cap is enough to know it is too large.
        const std::size_t want = std::min(sizeof chunk - 1, maxBytes - text.size()) + 1;
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(refusal, Unread::Failed, trace::reason(std::strerror(errno)));
        // End of file: everything read so far is within the cap.
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > maxBytes) return tooLarge(refusal, maxBytes);
    }
    return text;
}

}  // namespace platform::files
