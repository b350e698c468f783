#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The one way the game and its tools read a file that comes from outside
// (a level file, the level set): whole, capped, and without ever waiting.
// Plain C++ with no screen behind it, so every program links the same copy.
namespace platform::files {

// Why a file was not read.
enum class Unread {
    Missing,   // nothing by that name
    NotAFile,  // a directory, a FIFO, a device or a socket
    TooLarge,  // larger than the cap, by its size or as it was read
    Failed,    // the system refused to open or read it
};

struct Refusal {
    Unread kind = Unread::Failed;
    // Words that follow the file's name and a colon: "it is a directory",
    // "it is not a regular file (a FIFO)", "it is larger than 32 MB", or
    // the system's own reason ("No such file or directory", "Input/output
    // error" for /proc/self/mem).
    std::string reason;
};

// Which file a path named when it was read, and in what state: the same
// file object (device and inode), no longer or shorter and not written to
// since (size and modification time). A file replaced by another, or
// changed in place, has another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileIdentity of(const struct stat& st);
    bool operator==(const FileIdentity&) const = default;
};

// The whole of a regular file of at most `maxBytes`. Opened without
// blocking (a FIFO nobody writes to would wait for ever, and it is refused
// before a byte of it is read), refused unread when its size is over the cap
// (a sparse file of gigabytes costs nothing), and refused as soon as the
// bytes read pass the cap when it holds more than its size said (a file
// growing while it is read, a /proc file whose size is 0). Otherwise
// nothing, and `refusal` says why. With `identity`, the identity of the file
// read, taken from the open file itself; nothing when it changed while it
// was read.
std::optional<std::string> readCapped(const std::filesystem::path& path, std::size_t maxBytes, Refusal& refusal,
                                      std::optional<FileIdentity>* identity = nullptr);

// The read itself, of a regular file already open on `fd` whose size was
// `sizeAtOpen` (within the cap) when it was checked: at most one byte past
// `maxBytes` is read, whatever the file holds by now.
std::optional<std::string> readOpenCapped(int fd, std::size_t sizeAtOpen, std::size_t maxBytes, Refusal& refusal);

}  // namespace platform::files
