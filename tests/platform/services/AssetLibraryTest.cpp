#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "PngHeader.hpp"
#include "platform/assets/AssetFolder.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/services/ServicesFixtures.hpp"
#include "platform/services/TraceCapture.hpp"

using platform::assets::AssetLibrary;
using quillory_test::servicesData;
using quillory_test::TraceCapture;

namespace {

// A scratch asset folder a test may change under the library's feet.
struct ScratchAssets {
    ScratchAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-assets-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "levels");
        std::ofstream(root / "levels" / "one.xml") << "<level/>";
    }
    ~ScratchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

}  // namespace

TEST(AssetLibrary, PathsThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"levels/one.xml", true}, {"gfx/a/b.svg", true},          {"./levels/one.xml", true}, {"..", false},
        {"../secret", false},     {"levels/../../secret", false}, {"/etc/passwd", false},     {"", false},
        {"levels/..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetLibrary::isSafePath(c.path), c.safe) << c.path;

    AssetLibrary library(servicesData());
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.bytes("../services/levels/sample.xml"), nullptr);
    EXPECT_EQ(library.bytes("/etc/hostname"), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"../services/levels/sample.xml\" refused"), std::string::npos) << message;
    EXPECT_NE(message.find("\"/etc/hostname\" refused"), std::string::npos) << message;
}

TEST(AssetLibrary, EachFileIsReadOnceAndSharedAfterwards) {
    ScratchAssets scratch;
    AssetLibrary library(scratch.root);
    const auto first = library.bytes("levels/one.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "<level/>");
    std::filesystem::remove(scratch.root / "levels" / "one.xml");
    EXPECT_EQ(library.bytes("levels/one.xml"), first) << "the second read comes from memory";
    EXPECT_EQ(library.text("levels/one.xml"), "<level/>");
}

TEST(AssetLibrary, MissingFileGivesOneMessageAndAnEmptyResult) {
    AssetLibrary library(servicesData());
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.bytes("levels/missing.xml"), nullptr);
    EXPECT_EQ(library.text("levels/missing.xml"), "");
    EXPECT_TRUE(library.fontFile("fonts/missing.ttf").empty());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"levels/missing.xml\""), std::string::npos) << message;
    EXPECT_NE(message.find(servicesData().string()), std::string::npos) << message;
    EXPECT_NE(message.find("\"fonts/missing.ttf\""), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
}

// Fontconfig and Pango want a path: they are handed one to the bytes the
// library read and checked, which stay as they were read whatever becomes
// of the file.
TEST(AssetLibrary, FontsAreHandedOverByAPathToTheBytesRead) {
    ScratchAssets scratch;
    const auto shipped = servicesData() / "fonts" / "stand-in.ttf";
    std::filesystem::create_directories(scratch.root / "fonts");
    std::filesystem::copy_file(shipped, scratch.root / "fonts" / "stand-in.ttf");
    const auto bytesOf = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string original = bytesOf(shipped);
    ASSERT_FALSE(original.empty());

    AssetLibrary library(scratch.root);
    const auto handed = library.fontFile("fonts/stand-in.ttf");
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(bytesOf(handed), original);
    EXPECT_EQ(library.fontFile("fonts/stand-in.ttf"), handed) << "read once";
    std::ofstream(scratch.root / "fonts" / "stand-in.ttf", std::ios::binary | std::ios::trunc) << "changed";
    EXPECT_EQ(bytesOf(handed), original);
    std::filesystem::remove(scratch.root / "fonts" / "stand-in.ttf");
    EXPECT_EQ(bytesOf(handed), original);
    struct stat st {};
    ASSERT_EQ(::stat(handed.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    EXPECT_TRUE(library.exists("levels/one.xml"));
    EXPECT_FALSE(library.exists("levels"));
}

// Fontconfig reads a real font from the path the library hands over.
TEST(AssetLibrary, FontconfigReadsTheFontFromThePathHandedOver) {
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "QUILLORY_SOURCE_DIR is not set";
    AssetLibrary library(std::filesystem::path(source) / "assets");
    const auto handed = library.fontFile("fonts/Lato-Regular.ttf");
    ASSERT_FALSE(handed.empty());
    EXPECT_NE(handed, std::filesystem::path(source) / "assets" / "fonts" / "Lato-Regular.ttf");
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(handed.c_str()), 0, nullptr, &count);
    ASSERT_NE(pattern, nullptr);
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(pattern, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Lato");
    FcPatternDestroy(pattern);
}

namespace {

// Bytes this process has read so far, by any means.
std::size_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::size_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

}  // namespace

// Every asset is read by the one capped reader: a file over its kind's cap,
// a FIFO, a device or a directory in an asset's place is refused at once,
// without a byte of it read, in one message naming it, as a missing one is,
// and the caller gets the empty result that draws or plays nothing.
TEST(AssetLibrary, AnAssetThatIsNoFileOrTooLargeIsRefusedUnreadWithItsName) {
    struct Kind {
        const char* path;
        std::size_t cap;
        // Asks the library for the file; whether it gave something usable.
        std::function<bool(AssetLibrary&, const std::string&)> load;
    };
    const Kind kinds[] = {
        {"gfx/background.svg", AssetLibrary::MAX_TEXT_BYTES,
         [](AssetLibrary& l, const std::string& p) { return l.bytes(p) != nullptr || !l.text(p).empty(); }},
        {"gfx/map.png", AssetLibrary::MAX_IMAGE_BYTES,
         [](AssetLibrary& l, const std::string& p) { return l.bitmapData(p) != nullptr; }},
        {"fonts/Font-Regular.ttf", AssetLibrary::MAX_FONT_BYTES,
         [](AssetLibrary& l, const std::string& p) { return !l.fontFile(p).empty(); }},
        {"sounds/win_level.ogg", AssetLibrary::MAX_SOUND_BYTES,
         [](AssetLibrary& l, const std::string& p) { return l.sound(p)->isLoaded(); }},
        {"sounds/music.ogg", AssetLibrary::MAX_MUSIC_BYTES,
         [](AssetLibrary& l, const std::string& p) { return l.music(p)->isLoaded(); }},
    };
    struct Fault {
        const char* name;
        std::function<void(const std::filesystem::path&, std::size_t cap)> make;
        const char* why;
    };
    const Fault faults[] = {
        {"a sparse file one byte over the cap",
         [](const std::filesystem::path& p, std::size_t cap) {
             std::ofstream(p, std::ios::binary).put('x');
             std::filesystem::resize_file(p, cap + 1);
         },
         "larger than"},
        {"a FIFO nobody writes to",
         [](const std::filesystem::path& p, std::size_t) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
        {"a link to /dev/zero",
         [](const std::filesystem::path& p, std::size_t) { std::filesystem::create_symlink("/dev/zero", p); },
         "device"},
        {"a directory", [](const std::filesystem::path& p, std::size_t) { std::filesystem::create_directories(p); },
         "directory"},
    };
    for (const auto& kind : kinds) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(kind.path) + ", " + fault.name);
            ScratchAssets scratch;
            const auto file = scratch.root / kind.path;
            std::filesystem::create_directories(file.parent_path());
            fault.make(file, kind.cap);
            AssetLibrary library(scratch.root);
            TraceCapture traces;
            const std::size_t before = bytesReadSoFar();
            EXPECT_FALSE(kind.load(library, kind.path));
            EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20) << "read as if it were a file";
            EXPECT_EQ(traces.lines.size(), 1u);
            if (traces.lines.empty()) continue;
            const auto& line = traces.lines[0];
            EXPECT_NE(line.find(std::string("\"") + kind.path + "\""), std::string::npos) << line;
            EXPECT_NE(line.find(scratch.root.string()), std::string::npos) << line;
            EXPECT_NE(line.find(fault.why), std::string::npos) << line;
            EXPECT_FALSE(kind.load(library, kind.path));
            EXPECT_EQ(traces.lines.size(), 1u) << "said once";
        }
    }
}

// The caps are far above what the game ships, so none of its own files
// ever meets one.
TEST(AssetLibrary, EveryShippedAssetIsFarUnderItsKindsCap) {
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "QUILLORY_SOURCE_DIR is not set";
    const auto assets = std::filesystem::path(source) / "assets";
    struct Kind {
        const char* folder;
        std::function<bool(const std::string& name)> takes;
        std::size_t cap;
    };
    const auto endsWith = [](const std::string& name, const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    const Kind kinds[] = {
        {"gfx", [&](const std::string& n) { return endsWith(n, ".svg"); }, AssetLibrary::MAX_TEXT_BYTES},
        {"gfx", [&](const std::string& n) { return endsWith(n, ".png"); }, AssetLibrary::MAX_IMAGE_BYTES},
        {"fonts", [&](const std::string& n) { return endsWith(n, ".ttf"); }, AssetLibrary::MAX_FONT_BYTES},
        {"sounds", [&](const std::string& n) { return endsWith(n, ".ogg") && n.rfind("music", 0) != 0; },
         AssetLibrary::MAX_SOUND_BYTES},
        {"sounds", [&](const std::string& n) { return endsWith(n, ".ogg") && n.rfind("music", 0) == 0; },
         AssetLibrary::MAX_MUSIC_BYTES},
    };
    // The room each cap leaves above the largest file of its kind.
    constexpr std::size_t room = 16;
    for (const auto& kind : kinds) {
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(assets / kind.folder)) {
            const std::string name = entry.path().filename().string();
            if (!kind.takes(name)) continue;
            ++files;
            EXPECT_LE(entry.file_size() * room, kind.cap) << entry.path();
        }
        EXPECT_GT(files, 0u) << kind.folder;
    }
}

TEST(AssetLibrary, RootComesFromTheSettingThenTheBuildTree) {
    const char* old = std::getenv("QUILLORY_ASSETS");
    const std::string saved = old ? old : "";
    ::setenv("QUILLORY_ASSETS", "/somewhere/assets", 1);
    EXPECT_EQ(AssetLibrary::findRoot(), std::filesystem::path("/somewhere/assets"));
    ::unsetenv("QUILLORY_ASSETS");
    // The test program runs from its build tree, whose source tree has assets/.
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    if (source) {
        EXPECT_EQ(AssetLibrary::findRoot(), std::filesystem::path(source) / "assets");
    }
    if (old) ::setenv("QUILLORY_ASSETS", saved.c_str(), 1);
}

TEST(AssetLibrary, ImagesDecodeOnceAndBadOnesDrawNothing) {
    AssetLibrary library(servicesData());
    const auto dot = library.bitmapData("gfx/dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->width(), 3);
    EXPECT_EQ(dot->height(), 2);
    EXPECT_EQ(library.bitmapData("gfx/dot.png"), dot);
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.bitmapData("gfx/broken.png"), nullptr);
    EXPECT_EQ(library.bitmapData("gfx/absent.png"), nullptr);
    EXPECT_EQ(library.bitmapData("gfx/broken.png"), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("broken.png"), std::string::npos) << message;
    EXPECT_NE(message.find("gfx/absent.png"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
}

// A picture is judged by the pixels its header declares before it is
// decoded: one pixel over the bound is refused in one message naming the
// file, what it declares and the bound, and draws nothing as a missing
// picture does; the file may stop right after its header, since nothing
// after it is read. The shipped island map, the largest picture, loads.
TEST(AssetLibrary, APictureDeclaringTooManyPixelsIsRefusedUnreadByName) {
    ScratchAssets scratch;
    std::filesystem::create_directories(scratch.root / "gfx");
    std::ofstream(scratch.root / "gfx" / "map.png", std::ios::binary) << test_png::header(1321, 13081);
    AssetLibrary library(scratch.root);
    TraceCapture traces;
    EXPECT_EQ(library.bitmapData("gfx/map.png"), nullptr);
    EXPECT_EQ(library.bitmapData("gfx/map.png"), nullptr);
    ASSERT_EQ(traces.lines.size(), 1u) << "said once";
    EXPECT_NE(traces.lines[0].find("Image \"gfx/map.png\" is refused unread: it declares 1321 x 13081 pixels, more "
                                   "than the 17280000 a picture may have"),
              std::string::npos)
        << traces.lines[0];

    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "QUILLORY_SOURCE_DIR is not set";
    AssetLibrary shipped(std::filesystem::path(source) / "assets");
    const auto map = shipped.bitmapData("gfx/level_select_background.png");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width(), 1200);
    EXPECT_EQ(map->height(), 8280);
    EXPECT_EQ(traces.lines.size(), 1u);
}

// Every program looks for a CMakeCache.txt beside itself as it starts, to
// find the source tree's assets: it is read as every file from outside is,
// so a FIFO nobody writes to in its place cannot hold the start up.
TEST(AssetFolder, ABuildTreesCacheIsReadWithoutWaiting) {
    ScratchAssets scratch;
    const auto cache = scratch.root / "CMakeCache.txt";
    std::ofstream(cache) << "# comment\nCMAKE_HOME_DIRECTORY:INTERNAL=/src/tree\nOTHER:STRING=x\n";
    EXPECT_EQ(platform::assets::sourceTreeOf(scratch.root), std::filesystem::path("/src/tree"));
    std::filesystem::remove(cache);
    EXPECT_TRUE(platform::assets::sourceTreeOf(scratch.root).empty());

    ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
    // In a child, so that a read waiting for ever fails the test instead
    // of holding it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        ::_exit(platform::assets::sourceTreeOf(scratch.root).empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "waited on the FIFO: " << status;
}
