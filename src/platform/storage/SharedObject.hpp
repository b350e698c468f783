#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/CappedRead.hpp"
#include "platform/storage/Value.hpp"
#include "platform/storage/ValueSerializer.hpp"

namespace platform::storage {

// A named record kept between runs: one JSON file per name in the store
// folder ($XDG_DATA_HOME/quillory, or ~/.local/share/quillory). A record is
// read once, when it is first opened, and written whole by flush().
//
// Opening never fails. A file whose content is not a stored record is moved
// aside (<name>.json.corrupt-<time>, never over an earlier one) and the
// record opens empty. A file that cannot be opened or read at all
// (permissions) is left where it is: the record opens empty and is not
// written this run, so the player's file is never replaced by defaults.
// Opening also removes the temporary files of writes that were cut off by
// the end of their process: a write holds its temporary file locked until
// the rename, so any one nobody holds is a leftover.
//
// Each record has a size bound, the most its file may hold: a larger file
// is not read (it is moved aside as above), and a flush that would write
// more writes nothing, so a record is never saved in a form the next run
// refuses. Its owner knows how large its content can grow and says so at
// the first opening; settings records keep the default.
//
// A save replaces only the file this record read, or last wrote, in that
// place, and only while it is still that file (the same file object, not
// changed since); where there is no file it makes one, by a rename that
// cannot replace a file that appeared meanwhile. Anything else in the
// record's place (a file that appeared or was changed while the game ran, a
// file a link was pointed at, a FIFO, a device, a socket, a folder) is left
// as it is: the save is refused, said once, and the record stays in memory.
// The file made where a bad one was set aside takes that file's
// permissions.
//
// A record whose file is a symbolic link (the player keeps it in a synced
// folder) is read through the link and saved through it: the temporary
// file goes beside the file at the end of the link's chain and is renamed
// over that file, so the link stays a link; a file there that is not a
// stored record is set aside beside it, and the link kept. A link whose end
// has no file, in a folder that is there, gets the file made there at the
// first save. A link that leads nowhere (it loops, its folder is missing, or
// it passes through a file as if it were a folder) is said once, and so is
// a file where it leads whose folder cannot be written. Either way nothing
// is written anywhere else: the record stays in memory, and the first
// flush after the link leads to a place it may save in saves it there.
// docs/records.md tells the player.
//
// A flush that fails says why once, and again only when the reason
// changes or after a save went through: some records are flushed every
// frame.
class SharedObject {
public:
    // The bound of a record whose owner gives none: a settings record is a
    // few hundred bytes.
    static constexpr std::size_t DEFAULT_MAX_BYTES = ValueSerializer::MAX_TEXT_SIZE;

    // The record of that name, opened on first use in the store folder and
    // the same object for every later caller in this run; the bound given
    // at that first use stays the record's. Names are plain file names:
    // empty names, names with '/' and names starting with '.' throw
    // std::invalid_argument.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name, std::size_t maxBytes = DEFAULT_MAX_BYTES);

    // A record in a given folder, not shared with anyone: what getLocal
    // builds, for callers that keep their own.
    static std::shared_ptr<SharedObject> open(const std::string& name, const std::filesystem::path& folder,
                                              std::size_t maxBytes = DEFAULT_MAX_BYTES);

    // $XDG_DATA_HOME/quillory, else $HOME/.local/share/quillory, else the
    // same below the password database's home directory; with no home at
    // all, below the current directory, which a message names.
    static std::filesystem::path storeFolder();

    // Forgets every record getLocal opened, so the next getLocal reads the
    // file again as a new run would. For tests.
    static void closeAll();

    // A record of named fields; empty when the record was never written or
    // could not be read. Changes are seen by every holder at once.
    Value& data() { return data_; }
    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    std::size_t maxBytes() const { return maxBytes_; }

    // Writes the whole record through a temporary file in the same folder
    // (that of the file a link leads to), fsync and rename, so an
    // interrupted write leaves the previous file whole. A failure is
    // reported as a trace line, once per reason; returns false then.
    // A record whose file could not be read, or whose text would be larger
    // than its bound, returns false and writes nothing.
    // When the file already holds exactly these bytes nothing is written:
    // some records are flushed every frame with nothing changed, and each
    // real write costs an fsync.
    bool flush();

    SharedObject(std::string name, std::filesystem::path path, std::size_t maxBytes = DEFAULT_MAX_BYTES);

    // For tests: run by every flush() of this process in the middle of its
    // write, the temporary file (its path given) written, synced and still
    // locked, the record not yet replaced. An empty function: nothing runs.
    using WriteInProgress = std::function<void(const std::filesystem::path& temporary)>;
    static void setWriteInProgress(WriteInProgress hook);

private:
    void load();
    // Removes the temporary files of cut-off writes of `file` beside it;
    // with `onlyOurs`, only names as this class makes them.
    void removeLeftovers(const std::filesystem::path& file, bool onlyOurs) const;
    // A new temporary file beside `target`, locked, made with the
    // permissions a new file of the player's gets; its descriptor, or -1
    // with errno set.
    static int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp);
    // The place a flush saves in: the record's own path, or the end of its
    // link (where there may be no file yet); nothing (said once) when the
    // link leads nowhere.
    std::optional<std::filesystem::path> saveTarget();
    // Whether `st` (of what is at `place`) is the file this record read or
    // last wrote there, unchanged.
    bool isKnown(const std::filesystem::path& place, const struct stat& st) const;
    // Says once that what is at `place` is not the record's to replace.
    void refuseForeign(const std::filesystem::path& place, const struct stat& st);
    static std::string linkFailure(int error);
    // Whether a failure for `cause` is to be said: not when the last one
    // said had the same cause and no save went through since.
    bool firstFailure(const std::string& cause);
    // Moves the file `bad` aside under a free name beside it; false with
    // `error` set.
    static bool moveAside(const std::filesystem::path& bad, std::filesystem::path& aside, std::error_code& error);

    std::string name_;
    std::filesystem::path path_;
    std::size_t maxBytes_;
    Value data_ = Value::record();
    // The bytes the file holds, as last read or written by this object.
    std::string onDisk_;
    bool onDiskKnown_ = false;
    // False when the file is there but could not be read.
    bool writable_ = true;
    // The cause of the last failure said, until a save goes through.
    std::string failure_;
    // The file this record read or last wrote, and where: the one file a
    // save may replace.
    std::filesystem::path knownPlace_;
    std::optional<files::FileIdentity> known_;
    // Where a bad file was set aside at opening, and its permissions, which
    // the file made there next takes.
    std::filesystem::path setAsidePlace_;
    unsigned setAsideMode_ = 0;
};

}  // namespace platform::storage
