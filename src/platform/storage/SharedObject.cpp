#include "platform/storage/SharedObject.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/storage/ValueSerializer.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::storage {
namespace {

std::map<std::string, std::shared_ptr<SharedObject>>& openRecords() {
    static std::map<std::string, std::shared_ptr<SharedObject>> records;
    return records;
}

void checkName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        throw std::invalid_argument("invalid stored record name \"" + name + "\"");
    }
}

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Writes everything or reports errno.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void reportFlushFailure(const std::filesystem::path& path, int error) {
    PLATFORM_TRACE("Could not save \"" + path.string() + "\": " + std::strerror(error));
}

}  // namespace

std::filesystem::path SharedObject::storeFolder() {
    std::filesystem::path base = envOr("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (base.empty() || base.is_relative()) base = std::filesystem::path(envOr("HOME")) / ".local" / "share";
    return base / "quillory";
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    checkName(name);
    auto& records = openRecords();
    if (auto it = records.find(name); it != records.end()) return it->second;
    auto record = open(name, storeFolder());
    records.emplace(name, record);
    return record;
}

std::shared_ptr<SharedObject> SharedObject::open(const std::string& name, const std::filesystem::path& folder) {
    checkName(name);
    auto record = std::make_shared<SharedObject>(name, folder / (name + ".json"));
    record->load();
    return record;
}

void SharedObject::closeAll() {
    openRecords().clear();
}

SharedObject::SharedObject(std::string name, std::filesystem::path path)
    : name_(std::move(name)), path_(std::move(path)) {}

void SharedObject::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;  // never written: an empty record

    std::string problem;
    std::string bytes;
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec) {
        problem = ec.message();
    } else if (size > ValueSerializer::MAX_TEXT_SIZE) {
        problem = "file too large";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (!in && !in.eof()) problem = "cannot be read";
        bytes = buffer.str();
    }
    if (problem.empty()) {
        auto value = ValueSerializer::decode(bytes);
        if (value && value->isRecord()) {
            data_ = std::move(*value);
            onDisk_ = std::move(bytes);
            onDiskKnown_ = true;
            return;
        }
        problem = "not a stored record";
    }

    // Keep the bad file for the player to inspect rather than overwrite it
    // at the next flush.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = path_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        PLATFORM_TRACE("Stored record \"" + path_.string() + "\" is unreadable (" + problem +
                       ") and could not be moved aside to \"" + aside.string() + "\": " + ec.message());
    } else {
        PLATFORM_TRACE("Stored record \"" + path_.string() + "\" is unreadable (" + problem + "); moved aside to \"" +
                       aside.string() + "\", starting empty");
    }
}

bool SharedObject::flush() {
    const auto folder = path_.parent_path();
    std::string bytes = ValueSerializer::encode(data_);
    std::error_code ec;
    if (onDiskKnown_ && bytes == onDisk_ && std::filesystem::is_regular_file(path_, ec)) return true;
    onDiskKnown_ = false;

    std::filesystem::create_directories(folder, ec);
    if (ec) {
        reportFlushFailure(path_, ec.value());
        return false;
    }

    std::filesystem::path temp = path_;
    temp += ".tmp-" + std::to_string(::getpid());

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reportFlushFailure(path_, errno);
        return false;
    }
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        reportFlushFailure(path_, error);
        return false;
    }

    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    onDisk_ = std::move(bytes);
    onDiskKnown_ = true;
    return true;
}

}  // namespace platform::storage
