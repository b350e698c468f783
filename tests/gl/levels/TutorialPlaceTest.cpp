/*
 * Checks how TutorialPlace::of turns a tutorial level path into a folder, a name, a vertical slot
 * and an island. It also checks how folderIsland maps a bare folder name to an island, and how
 * lockIsland reads the island to wait for from the path segment right after levels. The table pins
 * the eight known tutorial files at places 75 apart from -225 to 300, with each pair sharing its
 * folder's island. Paths the parser rejects fall back to the top place on island 0.
 */
#include <gtest/gtest.h>

#include "velmora/gl/levels/TutorialPlace.hpp"

namespace {

using velmora::gl::levels::TutorialPlace;

// Every row must match, and y is checked twice: once against the table and once against TOP + STEP
// * slot, so the slot index alone sets the place. Unknown folders take the top place, -225. Inside
// intro, any name other than the exact first one, such as a capitalised one or one with an extra
// .xml, lands in the second slot at -150.
TEST(TutorialPlace, EightPlacesTwoPerFolder) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        double y;
        int island;
    };
    const Case cases[] = {
        {"levels/intro/tutorial_fundamental-1.xml", "intro", "fundamental-1", -225, 0},
        {"levels/intro/tutorial_fundamental-2.xml", "intro", "fundamental-2", -150, 0},
        {"levels/cap_cure/tutorial_capacity.xml", "cap_cure", "capacity", -75, 1},
        {"levels/cap_cure/tutorial_cure.xml", "cap_cure", "cure", 0, 1},
        {"levels/diagnostics_vampires/tutorial_vamp.xml", "diagnostics_vampires", "vamp", 75, 3},
        {"levels/diagnostics_vampires/tutorial_diagnose.xml", "diagnostics_vampires", "diagnose", 150, 3},
        {"levels/wait_para/tutorial_waiting.xml", "wait_para", "waiting", 225, 5},
        {"levels/wait_para/tutorial_para.xml", "wait_para", "para", 300, 5},
        // Any other folder: the top place and island 0.
        {"levels/island4/tutorial_vamp.xml", "island4", "vamp", -225, 0},
        // The folder is the one that holds the file; the name runs to the
        // last ".xml".
        {"levels/a/cap_cure/tutorial_capacity.xml", "cap_cure", "capacity", -75, 1},
        {"levels/intro/tutorial_fundamental-1.xml.xml", "intro", "fundamental-1.xml", -150, 0},
        // The names are compared whole.
        {"levels/intro/tutorial_Fundamental-1.xml", "intro", "Fundamental-1", -150, 0},
        {"levels/Intro/tutorial_fundamental-1.xml", "Intro", "fundamental-1", -225, 0},
    };
    for (const auto& c : cases) {
        const auto place = TutorialPlace::of(c.path);
        EXPECT_TRUE(place.matched) << c.path;
        EXPECT_EQ(place.folder, c.folder) << c.path;
        EXPECT_EQ(place.name, c.name) << c.path;
        EXPECT_EQ(place.y, c.y) << c.path;
        // Ties y to the slot, so changing TOP or STEP moves every place together.
        EXPECT_EQ(place.y, TutorialPlace::TOP + TutorialPlace::STEP * place.slot) << c.path;
        EXPECT_EQ(place.island, c.island) << c.path;
    }
}

TEST(TutorialPlace, APathOutsideThePatternTakesTheTopPlace) {
    for (const char* path :
         {"levels/tutorial_a.xml", "tutorial_a.xml", "levels/intro/fundamental-1.xml", "levels/intro/tutorial_a.json",
          "levels\\cap_cure\\tutorial_capacity.xml", "levels/cap_cure\\tutorial_capacity.xml", ""}) {
        const auto place = TutorialPlace::of(path);
        EXPECT_FALSE(place.matched) << path;
        EXPECT_EQ(place.y, TutorialPlace::TOP) << path;
        EXPECT_EQ(place.island, 0) << path;
    }
}

// Only the tutorial folders listed here map to islands 1, 3 and 5; intro shares island 0 with an
// unknown folder and with the empty name.
TEST(TutorialPlace, FolderIslands) {
    EXPECT_EQ(TutorialPlace::folderIsland("intro"), 0);
    EXPECT_EQ(TutorialPlace::folderIsland("cap_cure"), 1);
    EXPECT_EQ(TutorialPlace::folderIsland("diagnostics_vampires"), 3);
    EXPECT_EQ(TutorialPlace::folderIsland("wait_para"), 5);
    EXPECT_EQ(TutorialPlace::folderIsland("island5"), 0);
    EXPECT_EQ(TutorialPlace::folderIsland(""), 0);
}

// Unlike of, which uses the folder that holds the file, lockIsland reads the segment right after
// levels and nothing deeper.
TEST(TutorialPlace, TheLockLooksAtTheSecondSegment) {
    EXPECT_EQ(TutorialPlace::lockIsland("levels/wait_para/tutorial_waiting.xml"), 5);
    EXPECT_EQ(TutorialPlace::lockIsland("levels/cap_cure/anything.xml"), 1);
    // Deeper files: the second segment, not the folder that holds the file.
    EXPECT_EQ(TutorialPlace::lockIsland("levels/a/cap_cure/tutorial_capacity.xml"), 0);
    EXPECT_EQ(TutorialPlace::lockIsland("levels/cap_cure/a/tutorial_x.xml"), 1);
    // No folder under "levels": nothing to wait for.
    EXPECT_EQ(TutorialPlace::lockIsland("levels/tutorial_a.xml"), 0);
    EXPECT_EQ(TutorialPlace::lockIsland(""), 0);
}

}  // namespace
