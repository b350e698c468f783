#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/services/ScopedDataHome.hpp"
#include "platform/services/TraceCapture.hpp"
#include "platform/storage/SharedObject.hpp"
#include "platform/storage/ValueSerializer.hpp"

using platform::storage::SharedObject;
using platform::storage::ValueSerializer;
using quillory_test::readFile;
using quillory_test::TraceCapture;
using quillory_test::writeFile;

namespace fs = std::filesystem;

namespace {

// A player keeps a record elsewhere (a synced folder) and links it into the
// store: the game reads it through the link and must save it there too.

// Three folders side by side: the store, a folder the player keeps the
// record in, and one more for a link in the middle of a chain. Open to
// everyone, so a process without privileges may work in them too.
struct LinkFolders {
    LinkFolders() {
        std::string pattern = (fs::temp_directory_path() / "quillory-links-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        for (const auto* folder : {"quillory", "elsewhere", "middle"}) fs::create_directories(root / folder);
    }
    ~LinkFolders() {
        std::error_code ec;
        fs::permissions(root / "elsewhere", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    LinkFolders(const LinkFolders&) = delete;
    LinkFolders& operator=(const LinkFolders&) = delete;

    fs::path store() const { return root / "quillory"; }
    fs::path record() const { return store() / "velmora.options.json"; }
    fs::path elsewhere() const { return root / "elsewhere"; }
    fs::path middle() const { return root / "middle"; }

    // Every entry below the three folders, links as links, with where each
    // link points.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string line = e.path().lexically_relative(root).string();
            if (e.is_symlink()) line += " -> " + fs::read_symlink(e.path()).string();
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root;
};

const std::string kOld = R"({"screen":"old"})";

std::string screenIn(const fs::path& file) {
    const auto value = ValueSerializer::decode(readFile(file));
    return value && value->isRecord() ? value->get("screen").asText() : "(not a record)";
}

TEST(SharedObjectLink, ALinkedRecordIsSavedThroughItsLinkWhichStays) {
    struct Case {
        const char* name;
        // Makes the record a link, returns the file at the end of it.
        std::function<fs::path(const LinkFolders&)> link;
    };
    const Case cases[] = {
        {"a link to a file in another folder",
         [](const LinkFolders& f) {
             fs::create_symlink(f.elsewhere() / "options.json", f.record());
             return f.elsewhere() / "options.json";
         }},
        {"a chain of two links, the first one relative",
         [](const LinkFolders& f) {
             fs::create_symlink(f.elsewhere() / "options.json", f.middle() / "options.json");
             fs::create_symlink("../middle/options.json", f.record());
             return f.elsewhere() / "options.json";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFolders folders;
        const fs::path target = c.link(folders);
        writeFile(target, kOld);
        // The player's own file is theirs alone; a save must not open it up.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        const auto before = folders.entries();

        TraceCapture traces;
        auto record = SharedObject::open("velmora.options", folders.store());
        EXPECT_EQ(record->data().get("screen").asText(), "old") << "read through the link";
        record->data()["screen"] = "new";
        ASSERT_TRUE(record->flush());
        EXPECT_EQ(screenIn(target), "new") << "the link's target holds the save";
        EXPECT_EQ(folders.entries(), before) << "the links stay links and no file is left beside any of them";
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

        // A second save too, and the next run reads what was saved.
        record->data()["screen"] = "newer";
        ASSERT_TRUE(record->flush());
        EXPECT_EQ(folders.entries(), before);
        EXPECT_EQ(SharedObject::open("velmora.options", folders.store())->data().get("screen").asText(), "newer");
        EXPECT_TRUE(traces.lines.empty()) << traces.lines.front();
    }
}

// A linked record that cannot be used is set aside where the player keeps
// it, beside the file the link leads to; the link stays, and the first save
// puts a good file where the bad one was.
TEST(SharedObjectLink, ALinkedRecordThatCannotBeUsedIsSetAsideBesideItsFileAndTheLinkStays) {
    for (const char* bad : {"{\"screen\":", "", "[1,2,3]"}) {
        SCOPED_TRACE(std::string("the file holds '") + bad + "'");
        LinkFolders folders;
        const fs::path target = folders.elsewhere() / "options.json";
        writeFile(target, bad);
        fs::create_symlink("../middle/options.json", folders.record());
        fs::create_symlink(target, folders.middle() / "options.json");

        TraceCapture traces;
        auto record = SharedObject::open("velmora.options", folders.store());
        EXPECT_TRUE(record->data().keys().empty());
        ASSERT_EQ(traces.lines.size(), 1u);
        const auto entries = folders.entries();
        const auto aside = std::find_if(entries.begin(), entries.end(), [](const std::string& e) {
            return e.rfind("elsewhere/options.json.corrupt-", 0) == 0;
        });
        ASSERT_NE(aside, entries.end()) << "set aside beside the file the link leads to";
        EXPECT_EQ(readFile(folders.root / *aside), bad);
        EXPECT_NE(traces.lines[0].find(*aside), std::string::npos) << traces.lines[0];
        EXPECT_EQ(fs::read_symlink(folders.record()), "../middle/options.json");

        record->data()["screen"] = "new";
        ASSERT_TRUE(record->flush());
        EXPECT_EQ(screenIn(target), "new") << "saved through the link";
        EXPECT_TRUE(fs::is_symlink(folders.record()));
        EXPECT_TRUE(fs::is_symlink(folders.middle() / "options.json"));
        EXPECT_EQ(fs::read_symlink(folders.record()), "../middle/options.json");
        EXPECT_EQ(folders.entries().size(), entries.size() + 1) << "the new file and nothing else";
        EXPECT_EQ(SharedObject::open("velmora.options", folders.store())->data().get("screen").asText(), "new");
        EXPECT_EQ(traces.lines.size(), 1u);
    }
}

// A link that leads nowhere: there is nothing to read, and writing
// anywhere else than where the link leads would put the record where the
// player does not look. The record is kept in memory, said once, and saved
// by the first flush after the link leads to a folder again, in which the
// file is made.
TEST(SharedObjectLink, ALinkThatLeadsNowhereKeepsTheRecordInMemoryAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::function<void(const LinkFolders&)> link;
        // Mends the link; returns the file it now leads to, not there yet.
        std::function<fs::path(const LinkFolders&)> mend;
    };
    const Case cases[] = {
        {"a link into a folder that is not there",
         [](const LinkFolders& f) { fs::create_symlink(f.elsewhere() / "sync" / "options.json", f.record()); },
         [](const LinkFolders& f) {
             fs::create_directories(f.elsewhere() / "sync");
             return f.elsewhere() / "sync" / "options.json";
         }},
        {"a loop of two links",
         [](const LinkFolders& f) {
             fs::create_symlink(f.record(), f.middle() / "options.json");
             fs::create_symlink(f.middle() / "options.json", f.record());
         },
         [](const LinkFolders& f) {
             fs::remove(f.middle() / "options.json");
             fs::create_symlink(f.elsewhere() / "options.json", f.middle() / "options.json");
             return f.elsewhere() / "options.json";
         }},
        {"a link through a file as if it were a folder",
         [](const LinkFolders& f) {
             writeFile(f.elsewhere() / "sync", "not a folder");
             fs::create_symlink(f.elsewhere() / "sync" / "options.json", f.record());
         },
         [](const LinkFolders& f) {
             fs::remove(f.elsewhere() / "sync");
             fs::create_directories(f.elsewhere() / "sync");
             return f.elsewhere() / "sync" / "options.json";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFolders folders;
        c.link(folders);
        const auto before = folders.entries();
        const auto linkText = fs::read_symlink(folders.record());

        TraceCapture traces;
        auto record = SharedObject::open("velmora.options", folders.store());
        EXPECT_TRUE(record->data().keys().empty());
        record->data()["screen"] = "kept";
        // Some records are flushed every frame.
        for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(record->flush());
        EXPECT_EQ(record->data().get("screen").asText(), "kept");
        EXPECT_EQ(folders.entries(), before) << "nothing is written anywhere, and the link stays";
        ASSERT_EQ(traces.lines.size(), 1u);
        EXPECT_NE(traces.lines[0].find("\"" + folders.record().string() + "\""), std::string::npos) << traces.lines[0];
        EXPECT_NE(traces.lines[0].find(linkText.string()), std::string::npos) << traces.lines[0];
        EXPECT_NE(traces.lines[0].find(".cpp:"), std::string::npos) << "placed: " << traces.lines[0];

        const fs::path target = c.mend(folders);
        EXPECT_TRUE(record->flush());
        EXPECT_EQ(screenIn(target), "kept");
        EXPECT_TRUE(fs::is_symlink(folders.record()));
        EXPECT_EQ(fs::read_symlink(folders.record()), linkText);
        EXPECT_EQ(traces.lines.size(), 1u);
        // And the file made there is the record's from then on.
        record->data()["screen"] = "again";
        EXPECT_TRUE(record->flush());
        EXPECT_EQ(screenIn(target), "again");
    }
}

// A link into a folder with no file in it yet: the first save makes the
// file there, through the link.
TEST(SharedObjectLink, ALinkToAFolderWithoutTheFileGetsItAtTheFirstSave) {
    LinkFolders folders;
    fs::create_symlink(folders.elsewhere() / "options.json", folders.record());
    TraceCapture traces;
    auto record = SharedObject::open("velmora.options", folders.store());
    EXPECT_TRUE(record->data().keys().empty());
    ASSERT_EQ(traces.lines.size(), 1u) << "said once, as it opens";
    EXPECT_NE(traces.lines[0].find((folders.elsewhere() / "options.json").string()), std::string::npos)
        << traces.lines[0];
    record->data()["screen"] = "new";
    EXPECT_TRUE(record->flush());
    EXPECT_EQ(screenIn(folders.elsewhere() / "options.json"), "new");
    EXPECT_TRUE(fs::is_symlink(folders.record()));
    EXPECT_EQ(traces.lines.size(), 1u);
}

// What a save may replace: only the file the record read, or last wrote,
// in that place, unchanged since. Whatever else is found there while the
// game runs (the player's own file arriving late in a synced folder, a file
// the link was pointed at, a FIFO, a device, a folder) is left exactly as it
// is; the record stays in memory, and it is said once with the place and
// why. Once the place is empty again, the save makes the file there.
TEST(SharedObjectLink, ASaveReplacesOnlyTheFileItReadOrWroteThere) {
    struct Case {
        const char* name;
        // Sets the record up before the game opens it.
        std::function<void(const LinkFolders&)> before;
        // What happens while the game runs; returns the place the save would
        // go to, or an empty path when the case cannot be set up here.
        std::function<fs::path(const LinkFolders&)> meanwhile;
        // The words the message says of that place.
        const char* said;
    };
    const auto player = R"({"screen":"player's"})";
    const Case cases[] = {
        {"the player's file arrives where a link found none",
         [](const LinkFolders& f) { fs::create_symlink(f.elsewhere() / "options.json", f.record()); },
         [&](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", player);
             return f.elsewhere() / "options.json";
         },
         "holds a file this game has not read"},
        {"the link is pointed at another file",
         [](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", kOld);
             fs::create_symlink(f.elsewhere() / "options.json", f.record());
         },
         [&](const LinkFolders& f) {
             writeFile(f.middle() / "options.json", player);
             fs::remove(f.record());
             fs::create_symlink(f.middle() / "options.json", f.record());
             return f.middle() / "options.json";
         },
         "holds a file this game has not read"},
        {"the file at the link's end is replaced by another",
         [](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", kOld);
             fs::create_symlink(f.elsewhere() / "options.json", f.record());
         },
         [&](const LinkFolders& f) {
             writeFile(f.elsewhere() / "incoming", player);
             fs::rename(f.elsewhere() / "incoming", f.elsewhere() / "options.json");
             return f.elsewhere() / "options.json";
         },
         "holds a file this game has not read"},
        {"the file at the link's end is changed in place",
         [](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", kOld);
             fs::create_symlink(f.elsewhere() / "options.json", f.record());
         },
         [&](const LinkFolders& f) {
             std::ofstream(f.elsewhere() / "options.json", std::ios::app) << " ";
             return f.elsewhere() / "options.json";
         },
         "holds a file this game has not read"},
        {"the link is pointed at a FIFO",
         [](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", kOld);
             fs::create_symlink(f.elsewhere() / "options.json", f.record());
         },
         [](const LinkFolders& f) {
             ::mkfifo((f.middle() / "pipe").c_str(), 0644);
             fs::remove(f.record());
             fs::create_symlink(f.middle() / "pipe", f.record());
             return f.middle() / "pipe";
         },
         "is a FIFO"},
        {"the link is pointed at a device",
         [](const LinkFolders& f) { fs::create_symlink(f.elsewhere() / "options.json", f.record()); },
         [](const LinkFolders& f) {
             // A node of its own, for the null device: if the rule failed,
             // the test must not replace the machine's /dev/null.
             if (::mknod((f.middle() / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) return fs::path();
             fs::remove(f.record());
             fs::create_symlink(f.middle() / "null", f.record());
             return f.middle() / "null";
         },
         "is a device"},
        {"the link is pointed at a folder",
         [](const LinkFolders& f) { fs::create_symlink(f.elsewhere() / "options.json", f.record()); },
         [](const LinkFolders& f) {
             fs::create_directories(f.middle() / "folder");
             writeFile(f.middle() / "folder" / "inside", "kept");
             fs::remove(f.record());
             fs::create_symlink(f.middle() / "folder", f.record());
             return f.middle() / "folder";
         },
         "is a folder"},
        {"a linked record set aside, and a file put back in its place",
         [](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", "{\"screen\":");
             fs::create_symlink(f.elsewhere() / "options.json", f.record());
         },
         [&](const LinkFolders& f) {
             writeFile(f.elsewhere() / "options.json", player);
             return f.elsewhere() / "options.json";
         },
         "holds a file this game has not read"},
        {"a record in the store that started without its file, and a file arrives", [](const LinkFolders&) {},
         [&](const LinkFolders& f) {
             writeFile(f.record(), player);
             return f.record();
         },
         "holds a file this game has not read"},
        {"a record in the store set aside, and a file put back in its place",
         [](const LinkFolders& f) { writeFile(f.record(), "[1,2,3]"); },
         [&](const LinkFolders& f) {
             writeFile(f.record(), player);
             return f.record();
         },
         "holds a file this game has not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFolders folders;
        c.before(folders);
        auto record = SharedObject::open("velmora.options", folders.store());
        record->data()["screen"] = "game";
        // A record that had its file writes it as the game runs.
        const bool hadFile = fs::exists(folders.record());
        if (hadFile) {
            ASSERT_TRUE(record->flush());
        }

        const fs::path place = c.meanwhile(folders);
        if (place.empty()) {
            std::cout << "(" << c.name << ": cannot be set up here, left out)\n";
            continue;
        }
        const auto entries = folders.entries();
        struct stat was {};
        ASSERT_EQ(::lstat(place.c_str(), &was), 0);
        const std::string held = S_ISREG(was.st_mode) ? readFile(place) : "";

        TraceCapture traces;
        record->data()["screen"] = "changed";
        for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(record->flush());
        EXPECT_EQ(record->data().get("screen").asText(), "changed") << "kept in memory";
        EXPECT_EQ(folders.entries(), entries) << "nothing written, moved or left anywhere";
        struct stat is {};
        ASSERT_EQ(::lstat(place.c_str(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_mode, was.st_mode);
        if (S_ISREG(was.st_mode)) {
            EXPECT_EQ(readFile(place), held);
        }
        ASSERT_EQ(traces.lines.size(), 1u) << "said once";
        EXPECT_NE(traces.lines[0].find("\"" + place.string() + "\" " + c.said), std::string::npos) << traces.lines[0];
        EXPECT_NE(traces.lines[0].find(folders.record().string()), std::string::npos) << traces.lines[0];

        // The place emptied: the save makes the record's file there.
        fs::remove_all(place);
        EXPECT_TRUE(record->flush());
        EXPECT_EQ(screenIn(place), "changed");
        EXPECT_EQ(traces.lines.size(), 1u);
    }
}

// Between the look at the place and the rename, a file may arrive (a sync
// client, another program): the rename that makes the file fails where one
// is, and one that replaces looks again first. The file that arrived stays.
TEST(SharedObjectLink, AFileThatArrivesDuringTheSaveIsNotReplaced) {
    const auto player = R"({"screen":"player's"})";
    for (const bool hadFile : {false, true}) {
        SCOPED_TRACE(hadFile ? "replacing the file read" : "making the file");
        LinkFolders folders;
        const fs::path target = folders.elsewhere() / "options.json";
        if (hadFile) writeFile(target, kOld);
        fs::create_symlink(target, folders.record());
        auto record = SharedObject::open("velmora.options", folders.store());
        record->data()["screen"] = "game";

        SharedObject::setWriteInProgress([&](const fs::path&) {
            writeFile(folders.middle() / "incoming", player);
            fs::rename(folders.middle() / "incoming", target);
        });
        TraceCapture traces;
        EXPECT_FALSE(record->flush());
        SharedObject::setWriteInProgress(nullptr);
        EXPECT_EQ(readFile(target), player);
        ASSERT_EQ(traces.lines.size(), 1u);
        EXPECT_NE(traces.lines[0].find("has not read"), std::string::npos) << traces.lines[0];
        for (const auto& e : folders.entries()) EXPECT_EQ(e.find(".tmp-"), std::string::npos) << e;
        EXPECT_FALSE(record->flush());
        EXPECT_EQ(readFile(target), player);
    }
}

// The file made where a bad one was set aside takes that file's
// permissions: a player who closed it to others keeps it closed. A new file
// elsewhere gets what the player's umask gives.
TEST(SharedObjectLink, TheFileMadeWhereABadOneWasSetAsideKeepsItsPermissions) {
    const auto mode = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    {
        LinkFolders folders;
        const fs::path target = folders.elsewhere() / "options.json";
        writeFile(target, "{\"screen\":");
        ::chmod(target.c_str(), 0640);
        fs::create_symlink(target, folders.record());
        auto record = SharedObject::open("velmora.options", folders.store());
        record->data()["screen"] = "new";
        ASSERT_TRUE(record->flush());
        EXPECT_EQ(mode(target), 0640u);
    }
    {
        LinkFolders folders;
        writeFile(folders.record(), "[]");
        ::chmod(folders.record().c_str(), 0600);
        auto record = SharedObject::open("velmora.options", folders.store());
        record->data()["screen"] = "new";
        ASSERT_TRUE(record->flush());
        EXPECT_EQ(mode(folders.record()), 0600u);
    }
    {
        LinkFolders folders;
        const mode_t old = ::umask(027);
        auto record = SharedObject::open("velmora.options", folders.store());
        record->data()["screen"] = "new";
        const bool saved = record->flush();
        ::umask(old);
        ASSERT_TRUE(saved);
        EXPECT_EQ(mode(folders.record()), 0640u) << "the umask, as for any file the player makes";
    }
}

// The link leads to a file in a folder the game may not write in: the
// temporary file cannot go beside it. Root writes everywhere, so the record
// is saved by a child process without privileges.
TEST(SharedObjectLink, ATargetInAFolderThatCannotBeWrittenKeepsTheRecordInMemoryAndSaysSoOnce) {
    LinkFolders folders;
    const fs::path target = folders.elsewhere() / "options.json";
    writeFile(target, kOld);
    fs::permissions(target,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(target, folders.record());
    fs::permissions(folders.elsewhere(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto before = folders.entries();

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        if (::geteuid() == 0) {
            const gid_t nogroup = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0) ::_exit(77);
        }
        std::string failures;
        const auto check = [&](bool ok, const std::string& what) {
            if (!ok) failures += what + "\n";
        };
        {
            TraceCapture traces;
            auto record = SharedObject::open("velmora.options", folders.store());
            check(record->data().get("screen").asText() == "old", "not read through the link");
            record->data()["screen"] = "kept";
            for (int frame = 0; frame < 5; ++frame) check(!record->flush(), "a flush said it saved");
            check(record->data().get("screen").asText() == "kept", "the record was not kept in memory");
            check(traces.lines.size() == 1, std::to_string(traces.lines.size()) + " trace lines");
            for (const auto& line : traces.lines) {
                check(line.find(folders.record().string()) != std::string::npos, "the record is not named: " + line);
            }
        }
        (void)!::write(report[1], failures.data(), failures.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string failures;
    char chunk[4096];
    for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) > 0;)
        failures.append(chunk, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root to meet a closed folder";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(failures, "");
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(folders.entries(), before) << "nothing is written anywhere, and the link stays";
}

}  // namespace

namespace {

// A write through a link cut off by the end of its process leaves its
// temporary file beside the link's target: the next opening removes it,
// but only a name exactly as the store makes it, since that folder is the
// player's and may hold anything.
TEST(SharedObjectLink, LeftoversBesideTheTargetOfALinkAreRemovedOnOpen) {
    LinkFolders folders;
    const fs::path target = folders.elsewhere() / "options.json";
    writeFile(target, kOld);
    fs::create_symlink(target, folders.record());
    for (const auto* name : {"options.json.tmp-Ab12cZ", "options.json.tmp-notours", "options.json.tmp-a.b-c",
                             "options.json.bak", "other.json.tmp-Ab12cZ"}) {
        writeFile(folders.elsewhere() / name, "half a record");
    }
    auto record = SharedObject::open("velmora.options", folders.store());
    EXPECT_EQ(record->data().get("screen").asText(), "old");
    const auto entries = folders.entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "elsewhere/options.json.tmp-Ab12cZ"), 0);
    for (const auto* kept : {"elsewhere/options.json.tmp-notours", "elsewhere/options.json.tmp-a.b-c",
                             "elsewhere/options.json.bak", "elsewhere/other.json.tmp-Ab12cZ"}) {
        EXPECT_EQ(std::count(entries.begin(), entries.end(), kept), 1) << kept;
    }
}

}  // namespace
