#include "sim/InputFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "sim/ReplayCommand.hpp"

namespace sim {

namespace {

std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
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

bool readContentFile(const std::filesystem::path& path, std::string& text, std::string& problem) {
    text.clear();
    // Not blocking: opening a FIFO nobody writes to would wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = notAFile(st.st_mode);
    } else if (static_cast<std::size_t>(st.st_size) > MAX_CONTENT_BYTES) {
        problem = "it is larger than " + megabytes(MAX_CONTENT_BYTES);
    } else {
        ok = true;
        text.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            text.append(chunk, static_cast<std::size_t>(n));
            // It may grow while it is read.
            if (text.size() > MAX_CONTENT_BYTES) {
                problem = "it is larger than " + megabytes(MAX_CONTENT_BYTES);
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

bool readScript(const std::string& path, std::string& text, std::ostream& err) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "quillory-sim: cannot read the script " << printableToken(path, 4096) << "\n";
        return false;
    }
    text.clear();
    char chunk[65536];
    while (file) {
        file.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (text.size() > MAX_SCRIPT_BYTES) {
            err << "quillory-sim: " << printableToken(path, 4096) << ": the script is larger than "
                << megabytes(MAX_SCRIPT_BYTES) << "\n";
            return false;
        }
    }
    if (file.bad()) {
        err << "quillory-sim: cannot read the script " << printableToken(path, 4096) << "\n";
        return false;
    }
    return true;
}

}  // namespace sim
