#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/ScopedDataHome.hpp"
#include "platform/services/TraceCapture.hpp"
#include "platform/storage/SharedObject.hpp"
#include "platform/storage/ValueSerializer.hpp"
#include "platform/trace/Trace.hpp"

using platform::storage::SharedObject;
using platform::storage::Value;
using platform::storage::ValueSerializer;
using quillory_test::readFile;
using quillory_test::ScopedDataHome;
using quillory_test::TraceCapture;
using quillory_test::writeFile;

namespace {

// What players' files and interrupted runs leave in the store, and how a
// record opens over it.

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Four base-36 digits.
std::string shortKey(long n) {
    std::string key(4, '0');
    for (int i = 3; i >= 0; --i, n /= 36)
        key[static_cast<std::size_t>(i)] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    return key;
}

// The id of a process that has run and gone.
pid_t finishedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(SharedObjectRecovery, RecordOfManyKeysOpensWithItsOrder) {
    ScopedDataHome home;
    // About the size of the options file that froze the start-up.
    // Short distinct keys in a scrambled order, so that 100 000 of them fit
    // in the largest record the store accepts.
    Value big = Value::record();
    for (int i = 100000; i > 0; --i) big.set(shortKey(static_cast<long>(i) * 7919 % 100003), i % 10);
    const std::string text = ValueSerializer::encode(big);
    ASSERT_LT(text.size(), ValueSerializer::MAX_TEXT_SIZE);
    writeFile(home.store() / "velmora.options.json", text);
    auto record = SharedObject::getLocal("velmora.options");
    ASSERT_EQ(record->data().keys().size(), big.keys().size());
    EXPECT_TRUE(record->data() == big);
    EXPECT_EQ(record->data().get(shortKey(7919)).asInt(), 1);
    EXPECT_EQ(record->data().keys().front(), shortKey(100000L * 7919 % 100003));
    // Duplicate keys keep the first place and the last value, as before.
    EXPECT_TRUE(*ValueSerializer::decode(R"({"a":1,"b":2,"a":3})") == Value::record({{"a", 3}, {"b", 2}}));
}

TEST(SharedObjectRecovery, LeftoversOfInterruptedWritesAreRemovedOnOpen) {
    ScopedDataHome home;
    const auto store = home.store();
    const pid_t gone = finishedProcess();
    writeFile(store / "velmora.progress.json", R"({"dataHash":"x"})");
    // Left by writes that were cut off, whatever their names say: a process
    // that has gone, processes that run on (this one, init) and may never
    // have written them, no number at all.
    const std::vector<std::string> leftovers = {std::to_string(gone), std::to_string(::getpid()), "1", "notapid",
                                                "Xy12ab"};
    for (const auto& suffix : leftovers) writeFile(store / ("velmora.progress.json.tmp-" + suffix), "half a record");
    // Being written now: its writer holds it locked until the rename.
    const auto busy = store / "velmora.progress.json.tmp-busy";
    writeFile(busy, "being written");
    const int writer = ::open(busy.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // Not ours to touch: another record's, and anything that is no file.
    writeFile(store / ("velmora.options.json.tmp-" + std::to_string(gone)), "other record");
    std::filesystem::create_directories(store / "velmora.progress.json.tmp-folder");
    auto record = SharedObject::getLocal("velmora.progress");
    EXPECT_EQ(record->data().get("dataHash").asText(), "x");
    EXPECT_EQ(filesIn(store),
              (std::vector<std::string>{"velmora.options.json.tmp-" + std::to_string(gone), "velmora.progress.json",
                                        "velmora.progress.json.tmp-busy", "velmora.progress.json.tmp-folder"}));
    ::close(writer);
}

TEST(SharedObjectRecovery, AWriteLeavesNoTemporaryFileAndIsNotTakenForALeftover) {
    ScopedDataHome home;
    auto record = SharedObject::getLocal("velmora.progress");
    record->data().set("dataHash", "y");
    ASSERT_TRUE(record->flush());
    EXPECT_EQ(filesIn(home.store()), (std::vector<std::string>{"velmora.progress.json"}));
    // A second instance opening the record while this one writes again
    // finds the whole file either way.
    for (int i = 0; i < 20; ++i) {
        record->data().set("dataHash", std::to_string(i));
        ASSERT_TRUE(record->flush());
        auto other = SharedObject::open("velmora.progress", home.store());
        EXPECT_EQ(other->data().get("dataHash").asText(), std::to_string(i));
    }
    EXPECT_EQ(filesIn(home.store()), (std::vector<std::string>{"velmora.progress.json"}));
}

// Another instance of the game opens the record while this one is in the
// middle of writing it: the temporary file written and synced, not yet
// renamed. Only the writer's lock tells that file from the leftover of a
// write cut off, so the opening must leave it alone, and the write end whole.
TEST(SharedObjectRecovery, AnOpenDuringAWriteLeavesTheWriteAlone) {
    ScopedDataHome home;
    const auto store = home.store();
    auto record = SharedObject::open("velmora.progress", store);
    record->data().set("dataHash", "old");
    ASSERT_TRUE(record->flush());
    record->data().set("dataHash", "new");
    int writes = 0;
    int other = -1;
    bool temporaryKept = false;
    SharedObject::setWriteInProgress([&](const std::filesystem::path& temporary) {
        ++writes;
        const pid_t child = ::fork();
        if (child == 0) {
            // The other instance: the record as last written, the write's
            // file where it was.
            auto opened = SharedObject::open("velmora.progress", store);
            const bool old = opened->data().get("dataHash").asText() == "old";
            ::_exit(old && std::filesystem::exists(temporary) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        other = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        temporaryKept = std::filesystem::exists(temporary);
    });
    const bool flushed = record->flush();
    SharedObject::setWriteInProgress({});
    ASSERT_EQ(writes, 1);
    EXPECT_EQ(other, 0) << "the other instance saw another record, or no temporary file";
    EXPECT_TRUE(temporaryKept) << "the other instance took the write's file for a leftover";
    EXPECT_TRUE(flushed);
    EXPECT_EQ(SharedObject::open("velmora.progress", store)->data().get("dataHash").asText(), "new");
    EXPECT_EQ(filesIn(store), (std::vector<std::string>{"velmora.progress.json"}));
}

TEST(SharedObjectRecovery, CorruptFilesMovedAsideInOneSecondKeepBoth) {
    ScopedDataHome home;
    const auto file = home.store() / "velmora.unlocks.json";
    TraceCapture traces;
    for (const std::string text : {"first {", "second {", "third {"}) {
        writeFile(file, text);
        SharedObject::open("velmora.unlocks", home.store());
    }
    const auto files = filesIn(home.store());
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& name : files) {
        EXPECT_EQ(name.rfind("velmora.unlocks.json.corrupt-", 0), 0u) << name;
        contents.push_back(readFile(home.store() / name));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first {", "second {", "third {"}));
    EXPECT_EQ(traces.lines.size(), 3u);
}

TEST(SharedObjectRecovery, FileThatCannotBeReadIsLeftAloneAndNotWritten) {
    ScopedDataHome home;
    const auto file = home.store() / "velmora.progress.json";
    // A folder where the file should be can be neither read nor replaced.
    std::filesystem::create_directories(file);
    {
        TraceCapture traces;
        auto record = SharedObject::open("velmora.progress", home.store());
        EXPECT_TRUE(record->data().keys().empty());
        ASSERT_EQ(traces.lines.size(), 1u);
        EXPECT_NE(traces.lines[0].find(file.string()), std::string::npos) << traces.lines[0];
        EXPECT_NE(traces.lines[0].find("not saved"), std::string::npos) << traces.lines[0];
        record->data()["dataHash"] = "y";
        EXPECT_FALSE(record->flush());
        EXPECT_EQ(traces.lines.size(), 1u) << "one message says why";
    }
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(filesIn(home.store()), std::vector<std::string>{"velmora.progress.json"});
}

TEST(SharedObjectRecovery, AFifoWhereTheFileShouldBeIsLeftAloneWithoutWaiting) {
    ScopedDataHome home;
    const auto file = home.store() / "velmora.seed.json";
    std::filesystem::create_directories(home.store());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Nobody writes to it: a reader that opened it to wait for bytes would
    // never return.
    TraceCapture traces;
    auto record = SharedObject::open("velmora.seed", home.store());
    EXPECT_TRUE(record->data().keys().empty());
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("not a file"), std::string::npos) << traces.lines[0];
    record->data()["seed"] = "y";
    EXPECT_FALSE(record->flush());
    EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(filesIn(home.store()), std::vector<std::string>{"velmora.seed.json"});
}

TEST(SharedObjectRecovery, FileWithoutReadPermissionIsNotMovedAside) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ScopedDataHome home;
    const auto file = home.store() / "velmora.options.json";
    const std::string good = R"({"screen":"x"})";
    writeFile(file, good);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    TraceCapture traces;
    auto record = SharedObject::open("velmora.options", home.store());
    EXPECT_TRUE(record->data().keys().empty());
    EXPECT_EQ(traces.lines.size(), 1u);
    record->data()["screen"] = "y";
    EXPECT_FALSE(record->flush());
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readFile(file), good);
    EXPECT_EQ(filesIn(home.store()), std::vector<std::string>{"velmora.options.json"});
}

TEST(SharedObjectRecovery, NoHomeVariablesFallBackToThePasswordDatabase) {
    ScopedDataHome home;
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    const passwd* entry = ::getpwuid(::getuid());
    const std::filesystem::path folder = SharedObject::storeFolder();
    ::setenv("HOME", oldHome.c_str(), 1);
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        GTEST_SKIP() << "no home directory in the password database";
    }
    EXPECT_EQ(folder, std::filesystem::path(entry->pw_dir) / ".local" / "share" / "quillory");
    EXPECT_TRUE(folder.is_absolute());
}

}  // namespace
