#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/gl/Point.hpp"
#include "velmora/gl/levels/ContentSize.hpp"
#include "velmora/gl/levels/IslandArrow.hpp"
#include "velmora/gl/levels/LevelSetError.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"

namespace velmora::gl::levels {

// The level-set file: one `levelset` element per island, with no root
// element around them. Each island lists its main-path entries (`levels`),
// its optional puzzles (`puzzles`) and its layout (`structure`), whose
// `node`, `optional` and `arrow` elements place them on the island's own
// 1200 x 900 screen (origin at the centre, y downwards).
//
// Reading builds the status of every level file with its unlock links, the
// placed buttons and arrows, and the path points of every island. The map
// scene draws them; the content checks read them without a screen.
class LevelSet {
public:
    static const std::string FILE;

    // The problems the map has always reported.
    static const std::string INVALID_FORMAT;
    static const std::string MISSING_CHILDREN;
    static const std::string OPTIONAL_FIRST;
    static const std::string ON_TOP;

    // What the map can show. The reader refuses a file beyond any of them
    // before anything is built, so the game and `validate` refuse it alike.
    //
    // The map builds every island at once, when it is made (a button for
    // each icon, the tutorials' labels, each island's path), and keeps them
    // all while it lives; the progress record holds an entry for each level
    // and puzzle. Islands times MAX_ICONS_PER_ISLAND bound that work, that
    // memory and that record: 36 x 280 = 10 080 icons. (No island count is
    // set by the drawing: the map picture is drawn a tile at a time and each
    // island's path is a drawing of its own.)
    static constexpr int MAX_ISLANDS = 36;
    // Icons (nodes, optionals and arrows) of one island, 70 units across on
    // its 1200 x 900 screen: no more than 280 fit without overlapping (discs
    // of 35 units around them).
    static constexpr int MAX_ICONS_PER_ISLAND = 280;
    // A name is a one-line label under its button and a row of the tutorial
    // list, drawn smaller where its layout is wider than its room; the cap
    // keeps it short enough to read there. Characters as PanelText counts
    // them: each byte that is no UTF-8 is one, so a name is at most four
    // bytes a character.
    static constexpr int MAX_NAME_LENGTH = 64;
    static constexpr std::size_t MAX_BYTES = MAX_LEVEL_SET_BYTES;

    // Why a name cannot be a label (too long, or holding a line break), or
    // nothing when it can.
    static std::optional<std::string> nameProblem(std::string_view name);
    static bool fitsLabel(std::string_view name) { return !nameProblem(name); }

    // One button of the map: a level, tutorial or optional puzzle.
    struct Placed {
        std::string file;
        Point position;
        bool optional = false;
        bool tutorial = false;
        std::string name;
        // Lines of the structure element that placed it and of its entry.
        int line = 0;
        int entryLine = 0;
    };

    // One arrow of the map with the line of its element.
    struct PlacedArrow {
        IslandArrow arrow;
        int line = 0;
    };

    // One entry of a `levels` or `puzzles` list, placed on the map or not.
    struct Entry {
        std::string file;  // empty when the entry has no "file"
        int island = 0;
        bool puzzle = false;
        bool tutorialElement = false;
        int line = 0;
    };

    // One point of an island's path (a node or an arrow), with the
    // optionals hanging from it, most recently read first, and its element.
    struct PathPoint {
        Point position;
        std::vector<Point> optionals;
        int line = 0;
        bool arrow = false;
    };

    struct Island {
        std::vector<Placed> buttons;      // in reading order
        std::vector<PlacedArrow> arrows;  // in reading order
        std::vector<PathPoint> path;
        int line = 0;  // of its `levelset`
    };

    // Reads the file's text; throws LevelSetError naming `file` at the first
    // problem, with its line and element. Islands count from 0 in every
    // message, as they do in the file's own folders. Too few entries for the structure is no error: a trace line
    // says so and the rest of that structure is not read (levels), or the
    // optional is skipped (puzzles; one trace line for the island, with the
    // count).
    static LevelSet read(const std::string& text, const std::string& file = FILE);

    int numSets() const { return static_cast<int>(islands.size()); }
    // A new set of statuses as the file defines them, shared with nobody.
    LevelStatusMap freshStatuses() const { return copyStatuses(statuses); }

    std::vector<Island> islands;
    // Every entry of every island's lists, island by island, levels before
    // puzzles, in file order.
    std::vector<Entry> entries;
    // Level file -> status. A file listed twice keeps the later status.
    LevelStatusMap statuses;
    // Island -> its arrow; a later arrow of an island replaces an earlier
    // one here (both stay on the map).
    std::map<int, IslandArrow> levelArrows;
};

}  // namespace velmora::gl::levels
