#pragma once

#include <string>

namespace velmora::gl::levels {

// Where the tutorial list puts a tutorial file, and which island the player
// must have reached before its row opens. The list is one fixed column of
// eight places, two per folder: the folder's first tutorial takes the upper
// place and any other tutorial of the folder the lower one. The content
// checker uses the same table, so a shipped level set cannot put two
// tutorials on one place unnoticed.
struct TutorialPlace {
    // The y of the top place; the places lie STEP apart below it.
    static constexpr double TOP = -225;
    static constexpr double STEP = 75;
    static constexpr int COUNT = 8;

    // False when the path is not levels/folder/tutorial_name.xml: the row
    // then takes the top place and island 0, and the list writes a warning.
    bool matched = false;
    std::string folder;
    std::string name;
    // The place, 0 (top) to COUNT - 1; y is TOP + STEP * slot.
    int slot = 0;
    double y = TOP;
    // The island of the folder, which the row's click checks.
    int island = 0;

    // The place of a tutorial file. The folder is the one that holds the
    // file, the name what follows "tutorial_" up to the last ".xml".
    static TutorialPlace of(const std::string& path);
    // 1 for "cap_cure", 3 for "diagnostics_vampires", 5 for "wait_para", 0 for
    // every other folder.
    static int folderIsland(const std::string& folder);
    // The island that the row's drawing checks: that of the second segment
    // of the path (levels/<segment>/...), 0 when the path has no such
    // segment. For a file directly in a folder under "levels" it is the
    // island of that folder, as `of` finds it.
    static int lockIsland(const std::string& path);
};

}  // namespace velmora::gl::levels
