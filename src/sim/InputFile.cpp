#include "sim/InputFile.hpp"

#include <fstream>
#include <ostream>

#include "platform/files/CappedRead.hpp"
#include "platform/trace/Trace.hpp"

namespace sim {

namespace {

std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

bool readContentFile(const std::filesystem::path& path, std::string& text, std::string& problem) {
    platform::files::Refusal refusal;
    auto read = platform::files::readCapped(path, MAX_CONTENT_BYTES, refusal);
    if (!read) {
        text.clear();
        problem = refusal.reason;
        return false;
    }
    text = std::move(*read);
    return true;
}

bool readScript(const std::string& path, std::string& text, std::ostream& err) {
    const std::string shown = platform::trace::placePath(path);
    text.clear();
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() != std::filesystem::file_type::fifo) {
        // A file, through the reader every program shares: a directory, a
        // device or a file over the cap is refused unread.
        platform::files::Refusal refusal;
        auto read = platform::files::readCapped(path, MAX_SCRIPT_BYTES, refusal);
        if (!read) {
            err << "quillory-sim: cannot read the script " << shown << ": " << refusal.reason << "\n";
            return false;
        }
        text = std::move(*read);
        return true;
    }
    // A pipe is meant: a shell's <(...) hands the script over as one. It is
    // read as the pipe gives it, waiting for its writer as a pipe does, and
    // refused as soon as it passes the same cap.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "quillory-sim: cannot read the script " << shown << "\n";
        return false;
    }
    char chunk[65536];
    while (file) {
        file.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (text.size() > MAX_SCRIPT_BYTES) {
            err << "quillory-sim: cannot read the script " << shown << ": it is larger than "
                << megabytes(MAX_SCRIPT_BYTES) << "\n";
            return false;
        }
    }
    if (file.bad()) {
        err << "quillory-sim: cannot read the script " << shown << "\n";
        return false;
    }
    return true;
}

}  // namespace sim
