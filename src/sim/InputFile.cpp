#include "sim/InputFile.hpp"

#include <fstream>
#include <ostream>

#include "platform/files/CappedRead.hpp"
#include "sim/ReplayCommand.hpp"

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
