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
#include <random>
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

// Gives the temporary file `temp` the name `target`, where there was no
// file: 0, or the error; EEXIST when a file has appeared there meanwhile,
// which is left as it is.
int placeNew(const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A file system without that kind of rename (some network ones): a
    // second name, which is never given over an existing one, then the
    // temporary one dropped.
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    // Nor hard links (FAT): the last look and the rename are as close as
    // they can be.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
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
            if (error == ENOENT && !endOfLinkToNothing(path_).empty()) {
                // A folder with no file in it yet (a synced folder not synced
                // yet, a new one): the first save makes the file there.
                PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is a link to " +
                               linkText(path_) + ", where there is no file: starting empty; the first save makes it");
                return;
            }
            // Said once here; the flushes that fail for the same reason
            // say nothing more.
            failure_ = linkFailure(error);
            PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is a link to " + linkText(path_) +
                           ", which leads to no file (" + trace::reason(std::strerror(error)) +
                           "): starting empty; the record is kept in memory and saved once the link leads to a "
                           "folder it can be saved in");
            return;
        }
    }
    const std::filesystem::path& place = linkEnd.empty() ? path_ : linkEnd;
    std::error_code ec;
    const auto status = std::filesystem::status(path_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;  // never written: an empty record

    // First whether the file can be read at all: a file we may not read is
    // not a corrupt file, and must survive this run untouched. The record is
    // read like every other file from outside, by the one capped reader: one
    // over its bound is refused unread and is a bad record, set aside below.
    std::string unreadable;
    std::string bytes;
    std::optional<files::FileIdentity> identity;
    bool tooLarge = false;
    if (ec) {
        unreadable = ec.message();
    } else {
        files::Refusal refusal;
        if (auto read = files::readCapped(path_, maxBytes_, refusal, &identity)) {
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
        PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " cannot be read (" +
                       trace::reason(unreadable) + "): playing on its defaults, and it is not saved this run");
        return;
    }

    std::string problem;
    if (tooLarge) {
        problem = "file larger than the " + std::to_string(maxBytes_) + " bytes this record may hold";
    } else if (auto value = ValueSerializer::decode(bytes, maxBytes_); value && value->isRecord()) {
        data_ = std::move(*value);
        onDisk_ = std::move(bytes);
        onDiskKnown_ = true;
        // The file a save may replace: this one, as long as it stays as read.
        knownPlace_ = place;
        known_ = identity;
        return;
    } else {
        problem = "not a stored record";
    }

    // Keep the bad file for the player to inspect rather than overwrite it
    // at the next flush. A linked record's file is set aside where the link
    // leads, and the link stays: the next save goes through it again.
    std::filesystem::path aside;
    struct stat badStat {};
    const bool badStatKnown = ::stat(place.c_str(), &badStat) == 0;
    if (!moveAside(place, aside, ec)) {
        PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is unreadable (" + problem +
                       ") and could not be moved aside to " + trace::quotePath(aside.string()) + ": " +
                       trace::reason(ec.message()));
    } else {
        PLATFORM_TRACE("Stored record " + trace::quotePath(path_.string()) + " is unreadable (" + problem +
                       "); moved aside to " + trace::quotePath(aside.string()) + ", starting empty");
        // The player chose who may read that file; the fresh one keeps to it.
        setAsidePlace_ = place;
        setAsideMode_ = badStatKnown ? unsigned(badStat.st_mode & 07777) : 0;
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
    // Named as mkostemp would name it (six letters and digits, which is what
    // removeLeftovers looks for beside a link's end), but made with the
    // permissions any new file of the player's gets: the kernel applies the
    // umask, which a thread could only read by changing it.
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 pick{std::random_device{}()};
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string name = target.string() + ".tmp-";
        for (int i = 0; i < 6; ++i) name += LETTERS[pick() % (sizeof LETTERS - 1)];
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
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
    // No file at the end, in a folder that is there: the save makes it.
    if (error == ENOENT) {
        if (auto there = endOfLinkToNothing(path_); !there.empty()) return there;
    }
    if (firstFailure(linkFailure(error))) {
        PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + ": it is a link to " + linkText(path_) +
                       ", which cannot be followed (" + trace::reason(std::strerror(error)) +
                       "); the record is kept in memory and saved once the link leads to a folder it can be saved in");
    }
    return std::nullopt;
}

bool SharedObject::isKnown(const std::filesystem::path& place, const struct stat& st) const {
    return known_ && place == knownPlace_ && S_ISREG(st.st_mode) && files::FileIdentity::of(st) == *known_;
}

void SharedObject::refuseForeign(const std::filesystem::path& place, const struct stat& st) {
    const auto id = files::FileIdentity::of(st);
    const std::string cause = "foreign " + place.string() + " " + std::to_string(id.device) + ":" +
                              std::to_string(id.inode) + " " + std::to_string(st.st_mode & S_IFMT);
    if (!firstFailure(cause)) return;
    const std::string through = place == path_ ? "" : " (a link to " + trace::quotePath(place.string()) + ")";
    std::string what;
    std::string until;
    if (S_ISREG(st.st_mode)) {
        what = "holds a file this game has not read (it appeared, or was replaced or changed, while the game ran)";
        until = "; to save there, move that file away; to use it, restart the game, which reads it";
    } else {
        what = S_ISDIR(st.st_mode)                          ? "is a folder"
               : S_ISFIFO(st.st_mode)                       ? "is a FIFO"
               : S_ISSOCK(st.st_mode)                       ? "is a socket"
               : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "is a device"
                                                            : "is not a file";
        what += ", not the record's file";
        until = "; it is saved there once that place is empty";
    }
    PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + through + ": " +
                   trace::quotePath(place.string()) + " " + what +
                   ". It is left as it is, and the record is kept in memory" + until);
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

    // A record that is a link is saved where the link leads, so the link
    // stays a link; the temporary file goes beside that file, for the rename
    // to replace it within its own folder.
    const auto target = saveTarget();
    if (!target) return false;
    struct stat there {};
    const bool occupied = ::lstat(target->c_str(), &there) == 0;
    if (!occupied && errno != ENOENT) {
        const int error = errno;
        if (firstFailure("look " + target->string() + " " + std::to_string(error))) {
            PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + ": " +
                           trace::quotePath(target->string()) + " cannot be looked at (" +
                           trace::reason(std::strerror(error)) + "); the record is kept in memory");
        }
        return false;
    }
    if (occupied && !isKnown(*target, there)) {
        onDiskKnown_ = false;
        refuseForeign(*target, there);
        return false;
    }
    // Some records are flushed every frame with nothing changed, and each
    // real write costs an fsync: the file that holds exactly these bytes
    // stays.
    if (occupied && onDiskKnown_ && bytes == onDisk_) {
        failure_.clear();
        return true;
    }
    onDiskKnown_ = false;

    const auto folder = target->parent_path();
    int error = 0;
    std::error_code ec;
    if (*target == path_) {
        std::filesystem::create_directories(folder, ec);
        if (ec) error = ec.value();
    }

    std::filesystem::path temp;
    const int fd = error == 0 ? createTemporary(*target, temp) : -1;
    if (error == 0 && fd < 0) error = errno;
    bool foreign = false;
    struct stat written {};
    if (fd >= 0) {
        // The file replaced keeps its permissions (the player's own, where
        // a link leads), and so does one made where a bad one was set aside;
        // a new file has those any new file of the player's gets.
        unsigned mode = 0;
        if (occupied) {
            mode = unsigned(there.st_mode & 07777);
        } else if (*target == setAsidePlace_) {
            mode = setAsideMode_;
        }
        if (mode != 0 && ::fchmod(fd, mode_t(mode)) != 0) error = errno;
        if (error == 0 && (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0)) error = errno;
        if (error == 0 && writeInProgress()) writeInProgress()(temp);
        // Renamed while still locked: an instance starting now must not take
        // it for a leftover. A file is only ever replaced by a rename when it
        // is still the one read or written, and made by one that fails where
        // a file has appeared in the meantime.
        if (error == 0) {
            if (occupied) {
                struct stat now {};
                if (::lstat(target->c_str(), &now) != 0) {
                    error = errno;
                } else if (!isKnown(*target, now)) {
                    foreign = true;
                    refuseForeign(*target, now);
                } else if (::rename(temp.c_str(), target->c_str()) != 0) {
                    error = errno;
                }
            } else if (const int made = placeNew(temp, *target); made != 0) {
                if (made == EEXIST) {
                    struct stat now {};
                    foreign = true;
                    if (::lstat(target->c_str(), &now) == 0) refuseForeign(*target, now);
                } else {
                    error = made;
                }
            }
        }
        if (error != 0 || foreign) ::unlink(temp.c_str());
        if (::close(fd) != 0 && error == 0 && !foreign) error = errno;
    }
    if (foreign) return false;
    if (error != 0) {
        if (firstFailure("write " + target->string() + " " + std::to_string(error))) {
            const std::string through =
                *target == path_ ? "" : " (a link to " + trace::quotePath(target->string()) + ")";
            PLATFORM_TRACE("Could not save " + trace::quotePath(path_.string()) + through + ": " +
                           trace::reason(std::strerror(error)) +
                           "; the record is kept in memory and each later save tries again");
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
    knownPlace_ = *target;
    known_ = files::FileIdentity::of(written);
    if (*target == setAsidePlace_) setAsidePlace_.clear();
    failure_.clear();
    return true;
}

}  // namespace platform::storage
