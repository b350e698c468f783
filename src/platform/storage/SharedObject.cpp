#include "platform/storage/SharedObject.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/files/CappedRead.hpp"
#include "platform/storage/ValueSerializer.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::storage {
namespace {

SharedObject::WriteInProgress& writeInProgress() {
    static SharedObject::WriteInProgress hook;
    return hook;
}

std::map<std::string, std::shared_ptr<SharedObject>>& openRecords() {
    static std::map<std::string, std::shared_ptr<SharedObject>> records;
    return records;
}

void checkName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        throw std::invalid_argument("invalid stored record name " + trace::quote(name));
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

bool isLink(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link that leads to no file: it dangles, its links loop, or a folder on
// its way is a file. There is nothing behind it to read, and so nothing a
// save through it could replace.
bool leadsNowhere(int error) {
    return error == ENOENT || error == ELOOP || error == ENOTDIR;
}

// Where a record that is a symbolic link leads, every link of the chain
// followed; nothing (errno set) when it cannot be followed.
std::optional<std::filesystem::path> endOfLink(const std::filesystem::path& link) {
    char* resolved = ::realpath(link.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::filesystem::path end(resolved);
    std::free(resolved);
    return end;
}

// Where a link leads when the file at its end is missing: the chain
// followed by hand, and the folder the last link names made canonical.
// Empty when that folder cannot be reached either.
std::filesystem::path endOfLinkToNothing(std::filesystem::path at) {
    // As many links as the kernel follows before it calls it a loop.
    for (int hop = 0; hop < 40 && isLink(at); ++hop) {
        std::error_code ec;
        const auto next = std::filesystem::read_symlink(at, ec);
        if (ec) return {};
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    if (isLink(at)) return {};
    const auto folder = endOfLink(at.parent_path());
    return folder ? *folder / at.filename() : std::filesystem::path();
}

// What the link itself says, for a message.
std::string linkText(const std::filesystem::path& link) {
    std::error_code ec;
    return trace::quotePath(std::filesystem::read_symlink(link, ec).string());
}

}  // namespace

std::filesystem::path SharedObject::storeFolder() {
    std::filesystem::path base = envOr("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (!base.empty() && base.is_absolute()) return base / "quillory";
    std::filesystem::path home = envOr("HOME");
    if (home.empty()) {
        // A session started without a login environment (a service, env -i).
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    if (home.empty()) {
        std::error_code ec;
        home = std::filesystem::current_path(ec);
        static bool told = false;
        if (!told) {
            told = true;
            PLATFORM_TRACE(
                "No home directory (XDG_DATA_HOME and HOME are unset, and the password database has none): "
                "records are kept in " +
                trace::quotePath((home / ".local" / "share" / "quillory").string()));
        }
    }
    return home / ".local" / "share" / "quillory";
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name, std::size_t maxBytes) {
    checkName(name);
    auto& records = openRecords();
    if (auto it = records.find(name); it != records.end()) return it->second;
    auto record = open(name, storeFolder(), maxBytes);
    records.emplace(name, record);
    return record;
}

std::shared_ptr<SharedObject> SharedObject::open(const std::string& name, const std::filesystem::path& folder,
                                                 std::size_t maxBytes) {
    checkName(name);
    auto record = std::make_shared<SharedObject>(name, folder / (name + ".json"), maxBytes);
    record->load();
    return record;
}

void SharedObject::setWriteInProgress(WriteInProgress hook) {
    writeInProgress() = std::move(hook);
}

void SharedObject::closeAll() {
    openRecords().clear();
}

SharedObject::SharedObject(std::string name, std::filesystem::path path, std::size_t maxBytes)
    : name_(std::move(name)), path_(std::move(path)), maxBytes_(maxBytes) {}

void SharedObject::load() {
    removeLeftovers(path_, false);
    std::filesystem::path linkEnd;
    if (isLink(path_)) {
        if (const auto end = endOfLink(path_)) {
            // Saves go beside the file the link leads to.
            removeLeftovers(*end, true);
            linkEnd = *end;
        } else if (const int error = errno; leadsNowhere(error)) {
            // Said once here; the flushes that fail for the same reason
            // say nothing more.
            failure_ = linkFailure(error);
            PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is a link to " + linkText(path_) +
                           ", which leads to no file (" + std::strerror(error) +
                           "): starting empty; the record is kept in memory and saved once the link leads to a file");
            return;
        }
    }
    std::error_code ec;
    const auto status = std::filesystem::status(path_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;  // never written: an empty record

    // First whether the file can be read at all: a file we may not read is
    // not a corrupt file, and must survive this run untouched. The record is
    // read like every other file from outside, by the one capped reader: one
    // over its bound is refused unread and is a bad record, set aside below.
    std::string unreadable;
    std::string bytes;
    bool tooLarge = false;
    if (ec) {
        unreadable = ec.message();
    } else {
        files::Refusal refusal;
        if (auto read = files::readCapped(path_, maxBytes_, refusal)) {
            bytes = std::move(*read);
        } else if (refusal.kind == files::Unread::Missing) {
            return;  // gone since it was looked at: an empty record, as if never written
        } else if (refusal.kind == files::Unread::TooLarge) {
            tooLarge = true;
        } else if (refusal.kind == files::Unread::NotAFile) {
            unreadable = "not a file";
        } else {
            unreadable = refusal.reason;
        }
    }
    if (!unreadable.empty()) {
        writable_ = false;
        PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " cannot be read (" + unreadable +
                       "): playing on its defaults, and it is not saved this run");
        return;
    }

    std::string problem;
    if (tooLarge) {
        problem = "file larger than the " + std::to_string(maxBytes_) + " bytes this record may hold";
    } else if (auto value = ValueSerializer::decode(bytes, maxBytes_); value && value->isRecord()) {
        data_ = std::move(*value);
        onDisk_ = std::move(bytes);
        onDiskKnown_ = true;
        return;
    } else {
        problem = "not a stored record";
    }

    // Keep the bad file for the player to inspect rather than overwrite it
    // at the next flush. A linked record's file is set aside where the link
    // leads, and the link stays: the next save goes through it again.
    std::filesystem::path aside;
    const std::filesystem::path& bad = linkEnd.empty() ? path_ : linkEnd;
    if (!moveAside(bad, aside, ec)) {
        PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is unreadable (" + problem +
                       ") and could not be moved aside to " + trace::quotePath(aside.string()) + ": " + ec.message());
    } else {
        PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is unreadable (" + problem +
                       "); moved aside to " + trace::quotePath(aside.string()) + ", starting empty");
        setAsideEnd_ = linkEnd;
    }
}

bool SharedObject::moveAside(const std::filesystem::path& bad, std::filesystem::path& aside, std::error_code& error) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Two files can go bad within one second: the second must not replace
    // the first.
    for (int n = 0;; ++n) {
        std::string suffix = ".corrupt-";
        suffix += std::to_string(stamp);
        if (n > 0) suffix.append("-").append(std::to_string(n));
        aside = bad;
        aside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ignored))) continue;
        std::filesystem::rename(bad, aside, error);
        return !error;
    }
}

void SharedObject::removeLeftovers(const std::filesystem::path& file, bool onlyOurs) const {
    // flush() writes <file>.tmp-<random> and renames it into place,
    // holding the file locked from its creation to the rename. A temporary
    // file nobody holds locked is what a write cut off by the end of its
    // process left behind, whatever its name says; the lock goes with the
    // process, so no process id (reused, or of another machine sharing the
    // folder) has to be trusted. In a folder that is not the store (where a
    // link leads) only names exactly as mkostemp makes them are ours.
    const std::string prefix = file.filename().string() + ".tmp-";
    const auto mkostempSuffix = [&](const std::string& name) {
        if (name.size() != prefix.size() + 6) return false;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        }
        return true;
    };
    std::error_code ec;
    std::filesystem::directory_iterator it(file.parent_path(), ec);
    if (ec) return;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (onlyOurs && !mkostempSuffix(name)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // Only a plain file that no running write holds, and still the one
        // under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(entry.path().c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
}

int SharedObject::createTemporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = target.string() + ".tmp-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // Locked from the first moment another instance could see it. Between
        // the creation and the lock, an instance starting up may have taken
        // it for a leftover and removed it: then it has no name any more.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            temp = name;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

std::string SharedObject::linkFailure(int error) {
    return "link " + std::to_string(error);
}

bool SharedObject::firstFailure(const std::string& cause) {
    if (cause == failure_) return false;
    failure_ = cause;
    return true;
}

std::optional<std::filesystem::path> SharedObject::saveTarget() {
    if (!isLink(path_)) return path_;
    if (auto end = endOfLink(path_)) return end;
    const int error = errno;
    // The link leads nowhere only because its bad file was set aside this
    // run: the save puts a good one where it was.
    if (error == ENOENT && !setAsideEnd_.empty() && endOfLinkToNothing(path_) == setAsideEnd_) return setAsideEnd_;
    if (firstFailure(linkFailure(error))) {
        PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + ": it is a link to " + linkText(path_) +
                       ", which cannot be followed (" + std::strerror(error) +
                       "); the record is kept in memory and saved once the link leads to a file");
    }
    return std::nullopt;
}

bool SharedObject::flush() {
    // Its file is there but could not be read: writing would replace the
    // player's record with defaults. Opening said so once.
    if (!writable_) return false;
    std::string bytes = ValueSerializer::encode(data_);
    if (bytes.size() > maxBytes_) {
        // The next run would refuse it and start empty: the file on disk,
        // the last one that fits, is worth more.
        if (firstFailure("bound")) {
            PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + ": it would hold " +
                           std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(maxBytes_) +
                           " it may hold to be read back; the previous file is kept");
        }
        return false;
    }
    std::error_code ec;
    if (onDiskKnown_ && bytes == onDisk_ && std::filesystem::is_regular_file(path_, ec)) {
        failure_.clear();
        return true;
    }
    onDiskKnown_ = false;

    // A record that is a link is saved where the link leads, so the link
    // stays a link; the temporary file goes beside that file, for the rename
    // to replace it within its own folder.
    const auto target = saveTarget();
    if (!target) return false;
    const auto folder = target->parent_path();
    int error = 0;
    if (*target == path_) {
        std::filesystem::create_directories(folder, ec);
        if (ec) error = ec.value();
    }

    std::filesystem::path temp;
    const int fd = error == 0 ? createTemporary(*target, temp) : -1;
    if (error == 0 && fd < 0) error = errno;
    if (fd >= 0) {
        // mkostemp makes the file for its owner alone. A new record is as
        // readable as any file the player makes; a file already there (the
        // player's own, where a link leads) keeps its permissions.
        struct stat existing {};
        mode_t mode = 0;
        if (::stat(target->c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0644 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) error = errno;
        if (error == 0 && (!writeAll(fd, bytes) || ::fsync(fd) != 0)) error = errno;
        if (error == 0 && writeInProgress()) writeInProgress()(temp);
        // Renamed while still locked: an instance starting now must not take
        // it for a leftover.
        if (error == 0 && ::rename(temp.c_str(), target->c_str()) != 0) error = errno;
        if (error != 0) ::unlink(temp.c_str());
        if (::close(fd) != 0 && error == 0) error = errno;
    }
    if (error != 0) {
        if (firstFailure("write " + target->string() + " " + std::to_string(error))) {
            const std::string through =
                *target == path_ ? "" : " (a link to " + trace::quotePath(target->string()) + ")";
            PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + through + ": " +
                           std::strerror(error) + "; the record is kept in memory and each later save tries again");
        }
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
    failure_.clear();
    return true;
}

}  // namespace platform::storage
