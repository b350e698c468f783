// quillory-autoplay reads its level set as the game does: a FIFO does not
// hold it, /dev/zero or a file over the cap does not fill the memory, and a
// directory is named as one rather than read as a set with no island.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramRun.hpp"
#include "velmora/gl/levels/ContentSize.hpp"

namespace {

namespace fs = std::filesystem;
using program_run::buildDir;
using program_run::runProgram;

TEST(AutoplayLevelSetTest, ALevelSetThatIsNoFileOrTooLargeIsRefusedAtOnceByName) {
    const auto program = buildDir() / "quillory-autoplay";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    const fs::path root = fs::temp_directory_path() / ("quillory-autoplay-set-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "folder.xml");
    ASSERT_EQ(::mkfifo((root / "fifo.xml").c_str(), 0600), 0);
    std::ofstream(root / "over.xml").close();
    fs::resize_file(root / "over.xml", velmora::gl::levels::MAX_LEVEL_SET_BYTES + 1);

    struct Case {
        fs::path set;
        std::string why;
    };
    const std::vector<Case> cases = {
        {root / "fifo.xml", "it is not a regular file (a FIFO)"},
        {"/dev/zero", "it is not a regular file (a device)"},
        {root / "folder.xml", "it is a directory"},
        {root / "over.xml", "it is larger than 32 MB"},
    };
    const std::string assets = std::string(std::getenv("QUILLORY_SOURCE_DIR")) + "/assets";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.string());
        const auto finished = runProgram({program.string(), "--assets", assets, "--level-set", c.set.string(),
                                          "levels/intro/tutorial_fundamental-1.xml"},
                                         environ, std::chrono::seconds(20));
        ASSERT_TRUE(finished.ended) << "quillory-autoplay kept reading; standard error: " << finished.err;
        EXPECT_EQ(finished.status, 1);
        EXPECT_EQ(finished.out, "");
        EXPECT_EQ(finished.err, c.set.string() + ": cannot read the level-set file: " + c.why + "\n");
    }
    fs::remove_all(root);
}

}  // namespace
