#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
// A record whose file is a symbolic link (the player keeps it in a synced
// folder) is read through the link and saved through it: the temporary
// file goes beside the file at the end of the link's chain and is renamed
// over that file, so the link stays a link; a file there that is not a
// stored record is set aside beside it, and the link kept. A link that leads to no file
// (it dangles, loops, or passes through a file as if it were a folder) is
// said once, at the opening, and the record opens empty; a link that cannot
// be followed when saving, or a file where it leads whose folder cannot be
// written, is said once as well. Either way nothing is written anywhere
// else: the record stays in memory and the first flush after the link
// leads to a writable file again saves it there. docs/records.md tells the
// player.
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
    // A new temporary file beside `target`, locked; its descriptor, or -1
    // with errno set.
    static int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp);
    // The file a flush replaces: the record's own path, or the end of its
    // link; nothing (said once) when the link cannot be followed.
    std::optional<std::filesystem::path> saveTarget();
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
    // Where the link leads whose unreadable file was set aside at opening:
    // the link leads nowhere until the first save puts a file there.
    std::filesystem::path setAsideEnd_;
};

}  // namespace platform::storage
