// Every program reads a level file and the level set through one reader, at
// the level files' cap. What may stand where such a file should be, and what
// the reader makes of it: a FIFO must not block it, /dev/zero or a sparse
// file of gigabytes must not fill the memory, and a file that grows while it
// is read must stop it as soon as it passes the cap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/CappedRead.hpp"
#include "velmora/gl/levels/ContentSize.hpp"

namespace {

namespace fs = std::filesystem;
using platform::files::Refusal;
using platform::files::Unread;
using velmora::gl::levels::MAX_CONTENT_BYTES;

constexpr std::size_t CAP = MAX_CONTENT_BYTES;

// Bytes this process has read so far, by the kernel's count; nothing when the
// system does not say.
std::optional<long long> bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return std::nullopt;
}

class TempFolder {
public:
    TempFolder() : root(fs::temp_directory_path() / ("quillory-capped-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() { fs::remove_all(root); }
    fs::path root;
};

// A file of `size` bytes, sparse but for its last byte, an 'x'.
void sized(const fs::path& at, std::uintmax_t size) {
    std::ofstream(at).close();
    fs::resize_file(at, size - 1);
    std::ofstream(at, std::ios::app | std::ios::binary) << 'x';
}

// What the reader did with one file.
struct Outcome {
    std::optional<std::string> text;
    Refusal refusal;
    // How many bytes it read, when the system says.
    std::optional<long long> read;
};

Outcome readAtCap(const fs::path& path) {
    Outcome o;
    const auto before = bytesRead();
    o.text = platform::files::readCapped(path, CAP, o.refusal);
    const auto after = bytesRead();
    if (before && after) o.read = *after - *before;
    return o;
}

// A file that holds more than its size said when it was checked: opened at
// 1000 bytes, it holds 10 MB past the cap when it is read.
Outcome readGrowing(const fs::path& path) {
    sized(path, 1000);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    fs::resize_file(path, CAP + 10 * 1024 * 1024);
    Outcome o;
    const auto before = bytesRead();
    o.text = platform::files::readOpenCapped(fd, 1000, CAP, o.refusal);
    const auto after = bytesRead();
    if (before && after) o.read = *after - *before;
    ::close(fd);
    return o;
}

struct Row {
    const char* name;
    // Makes the file in the folder and gives its path (or a system path).
    std::function<fs::path(const fs::path&)> make;
    // Nothing when it must be refused; else the size it must be read at.
    std::optional<std::size_t> readSize;
    Unread kind;
    std::string reason;
    // The most bytes it may read from the file: 0 for refused unread.
    long long mostRead;
    // Read through the open-file step, after its size was checked.
    bool growing = false;
};

// Bytes read besides the file's own: the kernel's counter file itself.
constexpr long long SLACK = 16 * 1024;

std::vector<Row> rows() {
    const auto ioError = std::string(std::strerror(EIO));
    return {
        {"a FIFO nobody writes to",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo.xml").c_str(), 0600);
             return d / "fifo.xml";
         },
         std::nullopt, Unread::NotAFile, "it is not a regular file (a FIFO)", 0},
        {"/dev/zero", [](const fs::path&) { return fs::path("/dev/zero"); }, std::nullopt, Unread::NotAFile,
         "it is not a regular file (a device)", 0},
        {"a directory",
         [](const fs::path& d) {
             fs::create_directories(d / "folder.xml");
             return d / "folder.xml";
         },
         std::nullopt, Unread::NotAFile, "it is a directory", 0},
        // Its size says 0 and reading it fails: the system's reason is given.
        {"/proc/self/mem", [](const fs::path&) { return fs::path("/proc/self/mem"); }, std::nullopt, Unread::Failed,
         ioError, 0},
        {"nothing by that name", [](const fs::path& d) { return d / "none.xml"; }, std::nullopt, Unread::Missing,
         std::strerror(ENOENT), 0},
        {"a file growing while it is read", [](const fs::path& d) { return d / "growing.xml"; }, std::nullopt,
         Unread::TooLarge, "it is larger than 32 MB", static_cast<long long>(CAP) + 1, true},
        {"a sparse file of 2 GB",
         [](const fs::path& d) {
             sized(d / "sparse.xml", 2ull * 1024 * 1024 * 1024);
             return d / "sparse.xml";
         },
         std::nullopt, Unread::TooLarge, "it is larger than 32 MB", 0},
        {"exactly 32 MB",
         [](const fs::path& d) {
             sized(d / "cap.xml", CAP);
             return d / "cap.xml";
         },
         CAP, Unread::Failed, "", static_cast<long long>(CAP)},
        {"one byte more",
         [](const fs::path& d) {
             sized(d / "over.xml", CAP + 1);
             return d / "over.xml";
         },
         std::nullopt, Unread::TooLarge, "it is larger than 32 MB", 0},
    };
}

TEST(CappedReadTest, WhatStandsWhereALevelFileShouldBe) {
    static_assert(CAP == 32 * 1024 * 1024, "the rows' texts name 32 MB");
    const TempFolder temp;
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        const auto path = row.make(temp.root);
        // On a thread, so a reader that waits on the FIFO fails the row
        // instead of holding the run; a writer then lets it go.
        auto pending =
            std::async(std::launch::async, [&] { return row.growing ? readGrowing(path) : readAtCap(path); });
        if (pending.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            ADD_FAILURE() << "the reader waited";
            const int writer = ::open(path.c_str(), O_WRONLY);
            pending.wait();
            if (writer >= 0) ::close(writer);
            continue;
        }
        const auto o = pending.get();
        if (row.readSize) {
            ASSERT_TRUE(o.text) << o.refusal.reason;
            EXPECT_EQ(o.text->size(), *row.readSize);
            EXPECT_EQ(o.text->back(), 'x');
        } else {
            EXPECT_FALSE(o.text) << "read " << o.text->size() << " bytes";
            EXPECT_EQ(o.refusal.kind, row.kind);
            EXPECT_EQ(o.refusal.reason, row.reason);
        }
        if (o.read) {
            EXPECT_LE(*o.read, row.mostRead + SLACK);
        }
    }
}

}  // namespace
