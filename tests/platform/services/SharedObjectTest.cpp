/*
 * Tests how a named record is shared in memory, written to disk and read back. ScopedDataHome
 * points the store at a scratch folder for each test. getLocal hands out one cached object per
 * name, and closeAll drops the cache so the next getLocal reads the file again. open takes an
 * explicit folder and an optional byte bound. The tests also cover where the store folder lies,
 * how unreadable or oversized files are moved aside, and how a failed flush keeps the old file and
 * the in-memory data while saying why on stderr or through the trace.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

#include "platform/services/ScopedDataHome.hpp"
#include "platform/services/TraceCapture.hpp"
#include "platform/storage/SharedObject.hpp"

using platform::storage::SharedObject;
using platform::storage::Value;
using quillory_test::readFile;
using quillory_test::ScopedDataHome;
using quillory_test::writeFile;

namespace {

// Names come back sorted so that comparisons with expected lists do not depend on the order the
// directory is listed in.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(SharedObject, OneObjectPerNameWithChangesSeenAtOnce) {
    ScopedDataHome home;
    auto a = SharedObject::getLocal("velmora.options");
    auto b = SharedObject::getLocal("velmora.options");
    // Both calls give the same pointer, so a change made through a shows through b with no copying
    // or reloading.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->data().isRecord());
    EXPECT_EQ(a->data().keys().size(), 0u);
    EXPECT_TRUE(a->data().get("never").isNull());
    a->data()["volumes"] = "text";
    EXPECT_EQ(b->data().get("volumes").asText(), "text");
    // Even the store folder is absent: opening a record that has no file creates nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(home.store())) << "nothing is written before a flush";
}

TEST(SharedObject, FlushedRecordIsWhatTheNextRunReads) {
    ScopedDataHome home;
    auto record = SharedObject::getLocal("velmora.seed.random");
    record->data()["seed"] = "ABCDEFGH";
    Value speed = Value::record();
    speed["period"] = 0.3;
    record->data()["phaseDuration"] = speed;
    record->data()["cleared"] = nullptr;
    ASSERT_TRUE(record->flush());
    EXPECT_EQ(record->path(), home.store() / "velmora.seed.random.json");
    EXPECT_EQ(filesIn(home.store()), std::vector<std::filesystem::path>{"velmora.seed.random.json"});

    // With the cache dropped, the getLocal below builds a new object from the flushed file, which
    // is why its pointer differs from record's.
    SharedObject::closeAll();
    auto again = SharedObject::getLocal("velmora.seed.random");
    EXPECT_NE(again, record);
    EXPECT_TRUE(again->data() == record->data());
    // A key set to null survives the round trip as a present key, not as a missing one.
    EXPECT_TRUE(again->data().has("cleared"));
    EXPECT_DOUBLE_EQ(again->data().get("phaseDuration").get("period").asNumber(), 0.3);
}

TEST(SharedObject, StoreFolderFollowsXdgDataHomeThenHome) {
    ScopedDataHome home;
    // ScopedDataHome sets XDG_DATA_HOME, so the store is that folder's quillory subfolder.
    EXPECT_EQ(SharedObject::storeFolder(), home.store());
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/somebody", 1);
    EXPECT_EQ(SharedObject::storeFolder(), std::filesystem::path("/home/somebody/.local/share/quillory"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored, and HOME decides, just as when the variable is unset.
    EXPECT_EQ(SharedObject::storeFolder(), std::filesystem::path("/home/somebody/.local/share/quillory"));
    ::setenv("HOME", oldHome.c_str(), 1);
}

TEST(SharedObject, UnreadableFileIsMovedAsideAndOpensEmpty) {
    // Each text fails to be a record: a cut-off object, an array, a bare string, and empty or
    // binary bytes.
    const std::vector<std::string> bad = {"{\"seed\": \"AB", "[1, 2]", "\"just text\"", "", "\x00\x01garbage"};
    for (const auto& text : bad) {
        // A fresh home for each case keeps the store holding only that case's files, so the count
        // of one below holds.
        ScopedDataHome home;
        const auto file = home.store() / "velmora.progress.json";
        writeFile(file, text);
        testing::internal::CaptureStderr();
        auto record = SharedObject::getLocal("velmora.progress");
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record->data().keys().size(), 0u);
        EXPECT_FALSE(std::filesystem::exists(file));
        const auto files = filesIn(home.store());
        ASSERT_EQ(files.size(), 1u);
        const std::string aside = files[0].string();
        EXPECT_EQ(aside.rfind("velmora.progress.json.corrupt-", 0), 0u) << aside;
        EXPECT_EQ(readFile(home.store() / aside), text);
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        // The message names both the original path and the name it was moved to, so a player can
        // find the old data.
        EXPECT_NE(message.find(aside), std::string::npos) << message;

        // The next flush writes a fresh file and leaves the old one alone.
        record->data()["dataHash"] = "x";
        ASSERT_TRUE(record->flush());
        // Two files: the set-aside copy, untouched, and the new record file.
        EXPECT_EQ(filesIn(home.store()).size(), 2u);
    }
}

TEST(SharedObject, WriteInterruptedBeforeTheRenameKeepsThePreviousFile) {
    ScopedDataHome home;
    auto record = SharedObject::getLocal("velmora.progress");
    record->data()["levelStatuses"] = "old";
    ASSERT_TRUE(record->flush());
    const std::string before = readFile(record->path());

    // Let the kernel cut the write short: a file-size limit below the new
    // record's size makes write() fail part-way through the temporary file.
    record->data()["levelStatuses"] = std::string(100000, 'n');
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it makes
    // write() fail with EFBIG instead, so flush sees an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 4096 bytes leave room for the small old record but not for the 100000-character new one.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    const bool ok = record->flush();
    const std::string message = testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(record->path()), before);
    // The failed write's temporary file is removed, and the rename never happened, so only the old
    // file remains.
    EXPECT_EQ(filesIn(home.store()), std::vector<std::filesystem::path>{"velmora.progress.json"})
        << "no temporary file is left behind";
    EXPECT_NE(message.find(record->path().string()), std::string::npos) << message;
}

TEST(SharedObject, FailedFlushIsReportedAndPlayGoesOn) {
    ScopedDataHome home;
    // A plain file where the store folder should be: the folder cannot be made.
    writeFile(home.folder() / "placeholder", "");
    // The store path is now a plain file, so the folder cannot be created and flush fails.
    std::filesystem::rename(home.folder() / "placeholder", home.store());
    auto record = SharedObject::getLocal("velmora.unlocks");
    record->data()["unlocks"] = "x";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(record->flush());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("velmora.unlocks.json"), std::string::npos) << message;
    // Exactly one line on stderr: a single report for a single failed flush.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    // The unsaved change stays in memory, so play continues with it.
    EXPECT_EQ(record->data().get("unlocks").asText(), "x");
}

TEST(SharedObject, NamesThatWouldLeaveTheStoreAreRefused) {
    ScopedDataHome home;
    // Empty, parent, leading-dot, slash-containing and upward paths are all refused before any
    // file is touched.
    for (const std::string name : {"", "..", ".hidden", "a/b", "../velmora.options"}) {
        EXPECT_THROW(SharedObject::getLocal(name), std::invalid_argument) << name;
    }
}

TEST(SharedObject, FlushWithNothingChangedWritesNothing) {
    ScopedDataHome home;
    // A write goes to a temporary file that is renamed over the record, so each real write gives a
    // new inode. An unchanged inode means nothing was written.
    const auto inode = [](const std::filesystem::path& p) {
        struct stat s {};
        ::stat(p.c_str(), &s);
        return s.st_ino;
    };
    auto record = SharedObject::getLocal("velmora.options");
    record->data()["phaseDuration"]["period"] = 0.3;
    ASSERT_TRUE(record->flush());
    const auto written = inode(record->path());
    ASSERT_TRUE(record->flush());
    EXPECT_EQ(inode(record->path()), written) << "the same bytes are not written again";

    record->data()["phaseDuration"]["period"] = 0.5;
    ASSERT_TRUE(record->flush());
    EXPECT_NE(inode(record->path()), written);

    // A file removed behind the record's back is written again.
    std::filesystem::remove(record->path());
    ASSERT_TRUE(record->flush());
    EXPECT_TRUE(std::filesystem::exists(record->path()));

    // A record read from disk and flushed unchanged leaves the file alone.
    SharedObject::closeAll();
    auto again = SharedObject::getLocal("velmora.options");
    const auto reread = inode(again->path());
    ASSERT_TRUE(again->flush());
    // A record loaded from disk counts as already written, so an unchanged flush does not replace
    // the file.
    EXPECT_EQ(inode(again->path()), reread);
    EXPECT_DOUBLE_EQ(again->data().get("phaseDuration").get("period").asNumber(), 0.5);
}

// A record's bound holds for its reading and its writing alike: a file of
// exactly the bound opens and one byte more is moved aside; a flush that
// would write one byte more writes nothing and keeps the file that fits, so
// no run saves a record the next run refuses. A record opened without a
// bound keeps the settings records' own.
TEST(SharedObject, ARecordsBoundHoldsForItsReadingAndItsWriting) {
    ScopedDataHome home;
    constexpr std::size_t bound = 4096;
    const auto file = home.store() / "velmora.progress.json";
    // {"k":"aaa..."}: eight bytes around the text.
    const auto recordOf = [](std::size_t size, char c) { return "{\"k\":\"" + std::string(size - 8, c) + "\"}"; };

    // 8 framing bytes plus 4088 letters make exactly 4096 bytes, the largest file this bound
    // accepts.
    writeFile(file, recordOf(bound, 'a'));
    auto record = SharedObject::open("velmora.progress", home.store(), bound);
    EXPECT_EQ(record->maxBytes(), bound);
    EXPECT_EQ(record->data().get("k").asText(), std::string(bound - 8, 'a'));

    // 4089 letters plus the 8 framing bytes would make 4097 bytes, one over the bound, so the
    // flush is refused before writing.
    record->data()["k"] = std::string(bound - 7, 'b');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(record->flush());
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(file), recordOf(bound, 'a'));
    // The message gives both the size the record would have had and the bound.
    EXPECT_NE(refused.find("it would hold 4097 bytes, more than the 4096"), std::string::npos) << refused;
    record->data()["k"] = std::string(bound - 8, 'c');
    EXPECT_TRUE(record->flush());
    EXPECT_EQ(readFile(file), recordOf(bound, 'c'));

    // A file already on disk that is one byte over the bound is treated like a corrupt one and
    // moved aside on open.
    writeFile(file, recordOf(bound + 1, 'd'));
    testing::internal::CaptureStderr();
    auto over = SharedObject::open("velmora.progress", home.store(), bound);
    const std::string movedAside = testing::internal::GetCapturedStderr();
    EXPECT_EQ(over->data().keys().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(movedAside.find("larger than the 4096 bytes"), std::string::npos) << movedAside;

    // The same bytes under a larger bound are a sound record.
    writeFile(file, recordOf(bound + 1, 'd'));
    // With the bound raised to 4097, the same bytes open, holding 4089 letters.
    EXPECT_EQ(SharedObject::open("velmora.progress", home.store(), bound + 1)->data().get("k").asText(),
              std::string(bound - 7, 'd'));
    // getLocal passes no bound, so the record keeps DEFAULT_MAX_BYTES.
    EXPECT_EQ(SharedObject::getLocal("velmora.options")->maxBytes(), SharedObject::DEFAULT_MAX_BYTES);
}

// Some records are flushed every frame: a flush that fails says why once,
// and again only when the reason changes or after a save went through.
TEST(SharedObject, AFailingFlushIsTracedOncePerCauseNotAtEveryFlush) {
    ScopedDataHome home;
    constexpr std::size_t bound = 64;
    // 128 bytes of text alone exceed the 64-byte bound, so every flush of it fails for the same
    // reason.
    const std::string large(2 * bound, 'x');
    auto record = SharedObject::open("velmora.options", home.store(), bound);
    quillory_test::TraceCapture traces;
    const auto failingFrames = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) EXPECT_FALSE(record->flush());
    };

    record->data()["k"] = large;
    failingFrames(5);
    // Five failing flushes, one trace line: the repeats of the same cause stay silent.
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("more than the 64"), std::string::npos) << traces.lines[0];
    // The data changes but the reason, still over the bound, does not, so nothing new is traced.
    record->data()["k"] = large + "y";
    failingFrames(2);
    EXPECT_EQ(traces.lines.size(), 1u) << "still over its bound: the same reason";

    // Another reason: a plain file where the store folder should be.
    writeFile(home.folder() / "placeholder", "");
    // The store folder is blocked by a plain file: a new cause, traced once with the record's
    // path.
    std::filesystem::rename(home.folder() / "placeholder", home.store());
    record->data()["k"] = "small";
    failingFrames(5);
    ASSERT_EQ(traces.lines.size(), 2u);
    EXPECT_NE(traces.lines[1].find(record->path().string()), std::string::npos) << traces.lines[1];

    record->data()["k"] = large;
    failingFrames(3);
    // Going from the folder failure back to the bound failure is a change of cause, so it is
    // traced again.
    EXPECT_EQ(traces.lines.size(), 3u) << "over the bound again is a change of reason";

    // Saved, then over the bound once more: said again.
    std::filesystem::remove(home.store());
    record->data()["k"] = "small";
    EXPECT_TRUE(record->flush());
    record->data()["k"] = large;
    failingFrames(3);
    EXPECT_EQ(traces.lines.size(), 4u);
}
