/*
 * Checks the level-path helpers against fixed examples and against reference regular expressions.
 * isValidLevelPath is run over lists of accepted and refused paths, and levelTypeText over
 * expected labels, including its fallback for paths that do not match. isTutorialPath is checked
 * with forward and backward slashes. A randomized test builds short paths from a fixed set of
 * pieces and compares both matchers with std::regex on every one. The last test ties levelSeed to
 * Random::fromText, so any change in how the seed text is joined fails here.
 */
#include <gtest/gtest.h>

#include <random>

#include "velmora/gl/Random.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
// GCC 12 warns inside its own <regex> under -O1 with the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace {

using velmora::gl::levels::isTutorialPath;
using velmora::gl::levels::isValidLevelPath;
using velmora::gl::levels::levelSeed;
using velmora::gl::levels::levelTypeText;

TEST(LevelPath, AcceptsRelativeXmlPathsUnderTheLevelsFolder) {
    for (const char* path :
         {"levels/level_1.xml", "levels/set3/level_12.xml", "levels/tut/tutorial_a.xml", "levels/a/b/c/d.xml",
          "levels/tutorial_first_steps.xml", "levels/x.y.xml", "levels/a-b_C9.xml"}) {
        EXPECT_TRUE(isValidLevelPath(path)) << path;
    }
}

TEST(LevelPath, RefusesEverythingElse) {
    // The length constructor keeps the embedded NUL, giving 14 bytes; built from a plain C string
    // the text would end at "levels/a" and test a different path.
    const std::string withNul("levels/a\0b.xml", 14);
    for (const std::string& path : {
             std::string(""),
             std::string("levels/"),
             std::string("levels/.xml"),
             std::string("levels/level_1.XML"),
             std::string("levels/level_1.xml.bak"),
             std::string("levels/level_1"),
             std::string("level_1.xml"),
             std::string("/levels/level_1.xml"),
             std::string("./levels/level_1.xml"),
             std::string("Levels/level_1.xml"),
             std::string("levels\\tut\\tutorial_a.xml"),
             std::string("levels/tut\\tutorial_a.xml"),
             std::string("levels/../secret.xml"),
             std::string("levels/set/../../secret.xml"),
             std::string("levels/./level_1.xml"),
             std::string("levels//level_1.xml"),
             std::string("levels/set/"),
             std::string("levels/set/.."),
             std::string("levels/tab\there.xml"),
             std::string("levels/with space.xml"),
             std::string("levels/caf\xc3\xa9.xml"),
             std::string("levels/a:b.xml"),
             withNul,
         }) {
        EXPECT_FALSE(isValidLevelPath(path)) << path;
    }
}

TEST(LevelPath, TypeText) {
    struct Case {
        const char* path;
        const char* type;
    };
    // With an empty folder the first half is LEVEL. The second half runs from the file name's last
    // underscore to its last dot, so tutorial_first_steps gives STEPS and lvl_a_b.c.xml gives B.C.
    // The match may start anywhere, so a prefix before levels is ignored.
    const Case cases[] = {
        {"levels/set3/level_12.xml", "SET3/12"},
        {"levels/tutorial_first_steps.xml", "LEVEL/STEPS"},
        {"levels\\set3\\level_12.xml", "SET3/12"},
        {"levels/tut/tutorial_a.xml", "TUT/A"},
        {"levels\\tut\\tutorial_a.xml", "TUT/A"},
        {"levels/a/b/level_7.xml", "LEVEL/LEVEL_7"},  // the file must follow the first folder
        {"levels/set1/lvl_a_b.c.xml", "SET1/B.C"},
        {"levels/set1/level_.xml", "SET1/"},
        {"assets/levels/island/level_3.xml", "ISLAND/3"},
        // No match: "LEVEL/" and the file name.
        {"levels/steps.xml", "LEVEL/STEPS"},
        {"levels/set2/plain.xml", "LEVEL/PLAIN"},
        {"/tmp/my level.xml", "LEVEL/MY LEVEL"},
        {"fixture", "LEVEL/FIXTURE"},
        {"", "LEVEL/"},
    };
    for (const auto& c : cases) EXPECT_EQ(levelTypeText(c.path), c.type) << c.path;
}

TEST(LevelPath, TutorialsNeedAForwardSlashBeforeTheirName) {
    EXPECT_TRUE(isTutorialPath("levels/tut/tutorial_a.xml"));
    EXPECT_TRUE(isTutorialPath("levels/tutorial_first_steps.xml"));
    EXPECT_FALSE(isTutorialPath("levels\\tut\\tutorial_a.xml"));
    EXPECT_FALSE(isTutorialPath("tutorial_a.xml"));
    EXPECT_FALSE(isTutorialPath("levels/tut/tutorial_a/level.xml"));
    EXPECT_FALSE(isTutorialPath("levels/set1/level_1.xml"));
}

// The hand-written matchers agree with the two expressions the level scene
// has always used, on many short paths made of the characters that matter.
TEST(LevelPath, MatchersAgreeWithTheirExpressions) {
    // regex_search finds the pattern anywhere in the path. The first group is the folder after
    // levels, which may be empty. The second group is the text between the file name's last
    // underscore and its last dot.
    const std::regex type(R"(levels[\\/]?([^\\/]*)[\\/][^\\/]*_([^\\/]*)\..*)");
    const std::regex tutorial(R"(.*/tutorial_[^/\\]*\.xml)");
    const std::vector<std::string> pieces{"levels", "/", "\\", "_", ".", "a", "xml", "tutorial_", "B"};
    // A fixed seed makes every generated path, and so every failure, repeat from run to run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string path;
        // Each path has zero to eight pieces, so the empty path is among the inputs.
        const int count = static_cast<int>(random() % 9);
        for (int k = 0; k < count; ++k) path += pieces[random() % pieces.size()];
        std::smatch match;
        std::string expected;
        if (std::regex_search(path, match, type)) {
            // An empty folder group becomes "Level", which the uppercasing below turns into
            // "LEVEL", as in the fixed cases.
            expected = (match[1].length() == 0 ? std::string("Level") : match[1].str()) + "/" + match[2].str();
            for (auto& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(levelTypeText(path), expected) << path;
        } else {
            // The fallback uses the file name, which the expression does not model, so only the
            // prefix is compared.
            EXPECT_TRUE(levelTypeText(path).starts_with("LEVEL/")) << path;
        }
        EXPECT_EQ(isTutorialPath(path), std::regex_search(path, tutorial)) << path;
    }
}

TEST(LevelPath, LevelSeedFollowsStoredSeedAndPath) {
    const auto seed = levelSeed("ABCDEFGH", "levels/set1/level_1.xml");
    EXPECT_EQ(seed.size(), 8u);
    for (const char c : seed) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    EXPECT_EQ(seed, levelSeed("ABCDEFGH", "levels/set1/level_1.xml"));
    EXPECT_NE(seed, levelSeed("ABCDEFGI", "levels/set1/level_1.xml"));
    EXPECT_NE(seed, levelSeed("ABCDEFGH", "levels/set1/level_2.xml"));
    // The text seed is the two texts joined.
    auto random = velmora::gl::Random::fromText("ABCDEFGHlevels/set1/level_1.xml");
    // Eight capitals drawn by that generator must equal levelSeed's result, with the stored seed
    // first and the path second.
    EXPECT_EQ(seed, random.getRandomString("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8));
}

}  // namespace
