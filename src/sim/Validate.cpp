/*
 * Checks an asset folder's level set and every level file it places, and collects each problem
 * with its file, source line and element. `Checker::run` first lets the game's own reader accept
 * the level set. It then parses the same text again to walk each island's structure, giving
 * entries their map positions, source lines and icons. Island, entry, tutorial-place, layout and
 * label, and level-file checks then run in that order, each appending to one shared problem list.
 * Labels are measured in the game's font, which is loaded lazily once. `validateCommand` chooses
 * the folder, prints at most `MAX_LISTED` problems and returns 0, 1 or 2.
 */
#include "sim/Validate.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>

#include "platform/assets/AssetFolder.hpp"
#include "platform/files/SealedCopy.hpp"
#include "platform/text/Typesetter.hpp"
#include "platform/trace/Trace.hpp"
#include "sim/InputFile.hpp"
#include "sim/TextEncoding.hpp"
#include "sim/TutorialWording.hpp"
#include "velmora/Trace.hpp"
#include "velmora/fit/MapLabel.hpp"
#include "velmora/fit/PlainText.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelFileCheck.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/LevelSetCheck.hpp"
#include "velmora/gl/levels/PanelText.hpp"
#include "velmora/gl/levels/SourceLines.hpp"
#include "velmora/gl/levels/TutorialPlace.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace sim {
namespace {

using velmora::placePath;
using velmora::quote;
using velmora::quoteElement;
using velmora::quotePath;
using velmora::fit::MapLabel;
using velmora::gl::levels::LevelFileCheck;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelSetCheck;
using velmora::gl::levels::LevelSetError;
using velmora::gl::levels::SourceLines;
using velmora::gl::levels::TutorialPlace;

// The map's islands: random mode unlocks on the first arrival at island 6 and
// the game's final message belongs to island 8's last node, so the game needs
// exactly nine.
constexpr int ISLANDS = 9;
// Island 5, the one before this, is the island whose forward arrows get the random-mode label in
// `readIsland` and `checkLabels`.
constexpr int RANDOM_UNLOCK_ISLAND = 6;

// Screen half-extents and icon sides come from the game's own check, so the layout rules here
// measure with the same numbers; the half-extents place the completion label's box at the
// bottom-right corner.
constexpr double HALF_WIDTH = LevelSetCheck::HALF_WIDTH;
constexpr double HALF_HEIGHT = LevelSetCheck::HALF_HEIGHT;
constexpr double ICON = LevelSetCheck::ICON;
constexpr double OPTIONAL_ICON = LevelSetCheck::OPTIONAL_ICON;
// No two icons of an island may stand closer than one icon. The map's
// reader refuses more icons than fit on a screen so apart, which also keeps
// comparing every pair of an island's icons cheap.
constexpr double MIN_DISTANCE = ICON;
// Problems listed by the command; the count covers the rest.
constexpr std::size_t MAX_LISTED = 200;
// What a problem line may show at most, in characters, quotes and all.
constexpr std::size_t MAX_LINE_CHARACTERS = 1000;
// The exit icon: 60 x 60 centred on (550, -400).
constexpr double EXIT_X = 550;
constexpr double EXIT_Y = -400;
constexpr double EXIT_SIZE = 60;
// The completion label "done/total" sits 20 units in from the bottom right.
constexpr double COMPLETION_MARGIN = 20;

// A tutorial-list place as the messages name it, by its y.
std::string placeName(int slot) {
    // The int cast truncates toward zero, so a fractional y is named by its whole part only.
    return "y " + std::to_string(static_cast<int>(TutorialPlace::TOP + TutorialPlace::STEP * slot));
}

// Trace lines of the readers are dropped while it lives.
class QuietTraces {
public:
    // Installs a sink that drops every line and keeps the one it replaced; the destructor puts
    // that one back, so scopes nest correctly only while their lifetimes nest.
    QuietTraces() : previous(velmora::setTraceSink([](const std::string&) {})) {}
    ~QuietTraces() { velmora::setTraceSink(previous); }
    // Copying is deleted so the previous sink is restored exactly once.
    QuietTraces(const QuietTraces&) = delete;
    QuietTraces& operator=(const QuietTraces&) = delete;

private:
    velmora::TraceSink previous;
};

// Axis-aligned square or rectangle in map units; `around(0, 0, 60)` gives left -30, top -30, right
// 30, bottom 30.
struct Box {
    double left, top, right, bottom;

    static Box around(double x, double y, double side) {
        return {x - side / 2, y - side / 2, x + side / 2, y + side / 2};
    }
    bool overlaps(const Box& other) const {
        // Strict comparisons: two boxes that only share an edge do not overlap.
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::string number(double value) {
    // Default stream formatting is six significant digits, so 12.5 prints as "12.5" and 40.0 as
    // "40".
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string at(double x, double y) {
    return LevelSetCheck::at(x, y);
}

// Only element nodes are kept, so text, comments and processing instructions never shift the
// positional index of islands or structure elements.
std::vector<pugi::xml_node> elementChildren(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> children;
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element) children.push_back(child);
    }
    return children;
}

// levels/<folder>/<name>_<id>.xml: one folder deep, and an underscore with
// something on both sides, so the level's type text is <FOLDER>/<ID>.
bool isContentPath(const std::string& path) {
    constexpr std::string_view prefix = "levels/";
    constexpr std::string_view extension = ".xml";
    // Example: "levels/forest/tutorial_3.xml" passes; rest is "forest/tutorial_3.xml", the slash
    // is at 6 and the name is "tutorial_3".
    if (!velmora::gl::levels::isValidLevelPath(path) || !path.starts_with(prefix)) return false;
    const std::string_view rest = std::string_view(path).substr(prefix.size());
    const auto slash = rest.find('/');
    // Rejects an empty folder ("levels//x_1.xml") and any second slash ("levels/a/b/c_1.xml").
    if (slash == std::string_view::npos || slash == 0 || rest.find('/', slash + 1) != std::string_view::npos) {
        return false;
    }
    std::string_view name = rest.substr(slash + 1);
    if (!name.ends_with(extension)) return false;
    name.remove_suffix(extension.size());
    // The last underscore splits name from id. "_1" (underscore at 0) and "x_" (nothing after it)
    // fail, and so does "x_1.2", because a dot follows the underscore.
    const auto underscore = name.rfind('_');
    return underscore != std::string_view::npos && underscore > 0 && underscore + 1 < name.size() &&
           name.find('.', underscore) == std::string_view::npos;
}

// A file the tutorial list and the level scene treat as a tutorial.
bool isTutorialFile(const std::string& path) {
    // Only the file name counts: the folder does not, and a path without a slash is taken whole.
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string::npos ? path : std::string_view(path).substr(slash + 1);
    return name.starts_with("tutorial_") && name.ends_with(".xml");
}

// One entry of a `levels` or `puzzles` list with where it stands.
struct Entry {
    std::string file;
    // Copied from the map button by `place`; it stays empty for entries no structure element
    // reaches.
    std::string name;
    bool tutorialElement = false;
    bool puzzle = false;
    // Island index from the reader. `readIsland` assumes entries come grouped by island in rising
    // order, with an island's levels before its puzzles.
    int island = 0;
    // Line of the entry in its `levels` or `puzzles` list; problems about the list itself cite it.
    int line = 0;
    // Set once a structure element has placed it on the map.
    bool placed = false;
    double x = 0;
    double y = 0;
    // Line of the `node` or `optional` element that placed the entry; problems about its place on
    // the map cite this line instead.
    int structureLine = 0;
};

// One icon of an island's map, for the layout rules.
struct Icon {
    std::string what;  // "node", "optional" or "arrow"
    std::string file;  // empty for an arrow
    int line = 0;
    double x = 0;
    double y = 0;
    // `place` sets `OPTIONAL_ICON` for puzzles; levels and arrows keep `ICON`.
    double side = ICON;
};

class Checker {
public:
    // Its state only grows while it runs: `validateContent` builds a fresh `Checker` for each run.
    explicit Checker(std::filesystem::path assets) : assets(std::move(assets)) {}

    std::vector<ContentProblem> run() {
        const std::string setFile = LevelSet::FILE;
        std::string unread;
        // An unreadable level set ends the check with that one problem, and the hint names the
        // folder that was tried.
        if (!readContentFile(assets / setFile, setText, unread)) {
            report(setFile, 0, "",
                   "cannot be read: " + unread + " (is " + quotePath(assets.string()) + " the asset folder?)");
            return problems;
        }
        // Built from the same text that pugixml parses below, so `lineOf` maps those nodes back to
        // their source lines.
        setLines = SourceLines(setText);
        try {
            // The map's own reader first: whatever it refuses, the game
            // cannot show.
            // Its traces of entries missing for the structure are reported
            // below, with their lines.
            const QuietTraces quiet;
            // A `LevelSetError` ends the check, because without the reader's islands there is
            // nothing to lay out.
            set = LevelSet::read(setText, setFile);
        } catch (const LevelSetError& error) {
            report(setFile, error.line(), error.element(), error.problem());
            return problems;
        }
        // What the game itself refuses before it builds the map.
        for (const auto& problem : LevelSetCheck::problems(set)) {
            reportSet(problem.line, problem.element, problem.problem);
        }
        for (auto& problem : invalidUtf8InLevelSet(setFile, setText)) problems.push_back(std::move(problem));
        if (set.numSets() == 0) return problems;  // nothing more to look at
        for (const auto& entry : set.entries) {
            // Entries keep the reader's order. The name stays empty and `placed` false until
            // `readIsland` reaches them.
            entries.push_back({entry.file, "", entry.tutorialElement, entry.puzzle, entry.island, entry.line});
        }
        pugi::xml_document document;
        // Parsed as a fragment so that several top-level `levelset` elements are accepted. The
        // reader has already taken this text, and the islands are assumed to come out in the same
        // order as `set.islands`.
        document.load_buffer(setText.data(), setText.size(), pugi::parse_default | pugi::parse_fragment);
        const auto islands = elementChildren(document);
        // An island's index is its position among the top-level elements, which is how
        // `set.islands` and each entry's `island` are indexed.
        for (std::size_t s = 0; s < islands.size(); ++s) readIsland(islands[s], static_cast<int>(s));

        // The order matters: `checkIslands` needs the icons, arrows and `islandLines` from
        // `readIsland`; layout and labels need `placed`; `checkLevelFiles` looks only at placed
        // entries.
        checkIslands(static_cast<int>(islands.size()));
        checkEntries();
        checkTutorialPlaces();
        checkLayout();
        checkLevelFiles();
        return problems;
    }

private:
    void report(const std::string& file, int line, const std::string& element, const std::string& problem) {
        // Problems are kept in the order they are found, not sorted by file or line.
        problems.push_back({file, line, element, problem});
    }
    void reportSet(int line, const std::string& element, const std::string& problem) {
        report(LevelSet::FILE, line, element, problem);
    }

    // Walks one island as the map's reader does, keeping lines and the
    // traces the reader would write.
    void readIsland(const pugi::xml_node& levelset, int island) {
        // A missing child stays a null node, whose element list is empty. If a name repeats, the
        // last element of that name is used.
        pugi::xml_node levels, puzzles, structure;
        for (auto child : elementChildren(levelset)) {
            const std::string_view name = child.name();
            if (name == "levels") levels = child;
            if (name == "puzzles") puzzles = child;
            if (name == "structure") structure = child;
        }
        // The island's entries, levels before puzzles, as the reader listed them.
        auto firstWhere = [&](auto&& is) {
            // Yields the index of the first match, or `entries.size()` when nothing matches.
            return static_cast<std::size_t>(std::find_if(entries.begin(), entries.end(), is) - entries.begin());
        };
        // Example: entries on islands [0 level, 0 level, 0 puzzle, 1 level] and island 0 give
        // firstLevel 0, firstPuzzle 2, end 3. The island's levels are then [firstLevel,
        // firstPuzzle) and its puzzles [firstPuzzle, end).
        const std::size_t firstLevel = firstWhere([&](const Entry& e) { return e.island >= island; });
        const std::size_t firstPuzzle =
            firstWhere([&](const Entry& e) { return e.island > island || (e.island == island && e.puzzle); });
        const std::size_t end = firstWhere([&](const Entry& e) { return e.island > island; });

        std::size_t nextLevel = firstLevel;
        std::size_t nextPuzzle = firstPuzzle;
        auto& islandIcons = icons[island];
        const auto& read = set.islands[static_cast<std::size_t>(island)];
        // `button` and `arrow` count the elements used so far. They index the reader's lists in
        // the same order, and a skipped `optional` does not advance `button`.
        std::size_t button = 0;
        std::size_t arrow = 0;
        for (auto element : elementChildren(structure)) {
            const std::string_view name = element.name();
            const int line = setLines.lineOf(element);
            if (name == "node") {
                if (nextLevel >= firstPuzzle) {
                    reportSet(line, "node",
                              "island " + std::to_string(island) +
                                  " has more \"node\" elements than \"levels\" "
                                  "entries: the map stops reading its structure here (\"Not enough levels\")");
                    // `break`, not `continue`: the island's later elements get no icon, so the
                    // layout and island checks see only what the map shows.
                    break;
                }
                place(entries[nextLevel++], read.buttons[button++], line, islandIcons, "node");
            } else if (name == "optional") {
                if (nextPuzzle >= end) {
                    reportSet(line, "optional",
                              "island " + std::to_string(island) +
                                  " has more \"optional\" elements than "
                                  "\"puzzles\" entries: the map skips this one (\"Not enough puzzles\")");
                    // Only this element is dropped; the structure walk goes on.
                    continue;
                }
                place(entries[nextPuzzle++], read.buttons[button++], line, islandIcons, "optional");
            } else if (name == "arrow") {
                // Arrows are not tied to entries; their direction alone decides which map records
                // the line.
                const auto& a = read.arrows[arrow++].arrow;
                islandIcons.push_back({"arrow", "", line, a.x, a.y, ICON});
                if (a.isForward()) {
                    // Only the last forward arrow's line per island is kept; `checkIslands` uses
                    // these maps only to test whether one exists.
                    forwardArrows[island] = line;
                    // Each forward arrow of the island before random mode's
                    // has the label.
                    if (island == RANDOM_UNLOCK_ISLAND - 1)
                        randomLabelArrows.push_back({"arrow", "", line, a.x, a.y, ICON});
                } else {
                    backArrows[island] = line;
                }
            }
        }
        // Pushed once per call, and `run` calls islands in order 0, 1, 2, so index equals island.
        islandLines.push_back(set.islands[static_cast<std::size_t>(island)].line);
    }

    void place(Entry& entry, const LevelSet::Placed& button, int line, std::vector<Icon>& islandIcons,
               const char* what) {
        // Marks the entry and copies the reader's button position. The icon is recorded under the
        // line of the structure element.
        entry.placed = true;
        entry.name = button.name;
        entry.x = button.position.x;
        entry.y = button.position.y;
        entry.structureLine = line;
        islandIcons.push_back({what, entry.file, line, entry.x, entry.y, entry.puzzle ? OPTIONAL_ICON : ICON});
    }

    void checkIslands(int count) {
        // No island at all is the game's own refusal, reported above.
        if (count != ISLANDS && count > 0) {
            reportSet(0, "levelset",
                      std::to_string(count) + " islands; the game needs exactly " + std::to_string(ISLANDS) +
                          " (random mode unlocks on arriving at island " + std::to_string(RANDOM_UNLOCK_ISLAND) +
                          ", the final message belongs to island " + std::to_string(ISLANDS - 1) + ")");
        }
        for (int s = 0; s < count; ++s) {
            const int line = islandLines[static_cast<std::size_t>(s)];
            const bool hasNode =
                std::any_of(icons[s].begin(), icons[s].end(), [](const Icon& icon) { return icon.what == "node"; });
            if (!hasNode) reportSet(line, "levelset", "island " + std::to_string(s) + " has no \"node\"");
            // The last island (index 8) needs no forward arrow and island 0 needs no back arrow.
            if (s + 1 < ISLANDS && !forwardArrows.count(s)) {
                reportSet(line, "levelset",
                          "island " + std::to_string(s) + " has no forward arrow (an \"arrow\" after a \"node\")");
            }
            if (s > 0 && !backArrows.count(s)) {
                reportSet(line, "levelset",
                          "island " + std::to_string(s) + " has no back arrow (an \"arrow\" before every \"node\")");
            }
        }
    }

    void checkEntries() {
        for (const auto& entry : entries) {
            const std::string element = entry.puzzle ? "puzzles" : "levels";
            if (entry.file.empty()) continue;  // the map's reader refuses it first
            // A malformed path is reported but the tutorial rules still run, so one entry can give
            // two problems.
            if (!isContentPath(entry.file)) {
                reportSet(entry.line, element,
                          quotePath(entry.file) + " is not of the form levels/<folder>/<name>_<id>.xml");
            }
            const bool tutorialFile = isTutorialFile(entry.file);
            // Three mismatches: a puzzle marked as tutorial by file name or element; a
            // tutorial_*.xml level without a `tutorial` element; a `tutorial` element naming
            // another file. A matched pair gives no problem.
            if (entry.puzzle && (tutorialFile || entry.tutorialElement)) {
                reportSet(entry.line, element,
                          quotePath(entry.file) + ": a tutorial is a \"tutorial\" entry of \"levels\", not a puzzle");
            } else if (!entry.puzzle && tutorialFile && !entry.tutorialElement) {
                reportSet(entry.line, element,
                          quotePath(entry.file) + " is a tutorial file but its entry is not a \"tutorial\" element");
            } else if (!entry.puzzle && !tutorialFile && entry.tutorialElement) {
                reportSet(entry.line, element,
                          quotePath(entry.file) + " is a \"tutorial\" entry but its file is not tutorial_*.xml");
            }
        }
    }

    void checkTutorialPlaces() {
        std::map<int, std::vector<const Entry*>> byPlace;
        for (const auto& entry : entries) {
            // Only placed tutorial levels take part; puzzles were already refused by
            // `checkEntries`.
            if (entry.puzzle || !entry.tutorialElement || !entry.placed) continue;
            const auto place = TutorialPlace::of(entry.file);
            byPlace[place.slot].push_back(&entry);
            // Reported at the structure line, because that is where the tutorial's island is
            // decided.
            if (entry.island != place.island) {
                reportSet(entry.structureLine, "node",
                          "tutorial " + quotePath(entry.file) + " stands on island " + std::to_string(entry.island) +
                              " but the tutorial list opens its folder on island " + std::to_string(place.island));
            }
        }
        // Places are zero-based here and one-based in the messages. The first entry in list order
        // keeps a place, and each later one is reported at its own list line.
        for (int index = 0; index < TutorialPlace::COUNT; ++index) {
            const auto it = byPlace.find(index);
            if (it == byPlace.end()) {
                reportSet(0, "tutorial",
                          "the tutorial list's place " + std::to_string(index + 1) + " of " +
                              std::to_string(TutorialPlace::COUNT) + " (" + placeName(index) + ") holds no tutorial");
                continue;
            }
            for (std::size_t i = 1; i < it->second.size(); ++i) {
                const Entry& extra = *it->second[i];
                reportSet(extra.line, "tutorial",
                          quotePath(extra.file) + " takes the tutorial list's place " + std::to_string(index + 1) +
                              " of " + std::to_string(TutorialPlace::COUNT) + " (" + placeName(index) +
                              "), already held by " + quotePath(it->second.front()->file));
            }
        }
    }

    void checkLayout() {
        const Box exit = Box::around(EXIT_X, EXIT_Y, EXIT_SIZE);
        std::size_t total = 0;
        // Each placed entry adds 1, so 42 placed levels make "42/42".
        for (const auto& entry : entries) total += entry.placed;
        // The widest the label gets: as many done as there are levels.
        const std::string widest = std::to_string(total) + "/" + std::to_string(total);
        std::optional<Box> completion;
        // With no usable font, `completion` stays empty and only that overlap test is skipped; the
        // exit and spacing tests still run.
        if (const auto* typesetter = font()) {
            // Measured at the map label size with no width limit.
            const auto size = mapText(*typesetter, widest)(MapLabel::TEXT_SIZE, std::nullopt);
            // The box's right and bottom edges sit `COMPLETION_MARGIN` inside the screen's right
            // and bottom edges, and it grows left and up by the measured size.
            completion = Box{HALF_WIDTH - COMPLETION_MARGIN - size.width, HALF_HEIGHT - COMPLETION_MARGIN - size.height,
                             HALF_WIDTH - COMPLETION_MARGIN, HALF_HEIGHT - COMPLETION_MARGIN};
        }

        // Icons are compared only within one island, as each island is its own screen.
        for (const auto& [island, list] : icons) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Icon& icon = list[i];
                const Box box = Box::around(icon.x, icon.y, icon.side);
                const std::string which =
                    icon.file.empty() ? "the arrow at " + at(icon.x, icon.y) : quotePath(icon.file);
                if (box.overlaps(exit)) {
                    reportSet(icon.line, icon.what,
                              which + " at " + at(icon.x, icon.y) + " covers the exit icon at (550, -400)");
                }
                if (completion && box.overlaps(*completion)) {
                    reportSet(icon.line, icon.what,
                              which + " at " + at(icon.x, icon.y) + " covers the completion label at the bottom right");
                }
                // Each pair is tested once (j < i) and reported at the later icon's line.
                for (std::size_t j = 0; j < i; ++j) {
                    const Icon& other = list[j];
                    const double distance = std::hypot(icon.x - other.x, icon.y - other.y);
                    if (distance < MIN_DISTANCE) {
                        const std::string otherName =
                            other.file.empty() ? "the arrow at " + at(other.x, other.y) : quotePath(other.file);
                        reportSet(icon.line, icon.what,
                                  which + " is " + number(std::round(distance * 10) / 10) + " units from " + otherName +
                                      " (line " + std::to_string(other.line) + "); icons need " + number(MIN_DISTANCE));
                    }
                }
            }
        }
        checkLabels();
    }

    // Every label and name the game would move or cut, laid out by the
    // game's own rule in its font (velmora/fit): a tutorial's name under its
    // icon and in its row of the tutorial list, and the random-mode label
    // beside its arrows.
    void checkLabels() {
        const auto* typesetter = font();
        // The font problem was already reported once by `font()`, so without a font the labels are
        // skipped silently.
        if (!typesetter) return;
        for (const auto& entry : entries) {
            if (!entry.placed || entry.puzzle || !entry.tutorialElement) continue;
            const auto text = mapText(*typesetter, entry.name);
            // A node's name label hangs below its icon; `MapLabel::place` returns where it ends up
            // and whether it was moved or cut.
            const auto placed = MapLabel::place(text, entry.x, entry.y, MapLabel::Anchor::BELOW);
            const std::string what = "the name label " + quote(entry.name) + " of " + quotePath(entry.file);
            reportLabel(entry.structureLine, "node", what, entry.island, entry.x, entry.y, text, placed);
        }
        for (const auto& arrow : randomLabelArrows) {
            const auto text = mapText(*typesetter, MapLabel::RANDOM_MODE_TEXT);
            const auto placed = MapLabel::place(text, arrow.x, arrow.y, MapLabel::Anchor::BESIDE);
            const std::string what =
                "the label \"" + std::string(MapLabel::RANDOM_MODE_TEXT) + "\" of the arrow at " + at(arrow.x, arrow.y);
            reportLabel(arrow.line, "arrow", what, RANDOM_UNLOCK_ISLAND - 1, arrow.x, arrow.y, text, placed);
        }
        // The tutorial list shows each tutorial the map places.
        for (const auto& entry : entries) {
            if (!entry.placed || entry.puzzle || !entry.tutorialElement) continue;
            const velmora::fit::PlainText text(*typesetter, family, entry.name, velmora::fit::TutorialName::TEXT_SCALE);
            const auto fitted = velmora::fit::fitSize(
                text, velmora::fit::TutorialName::TEXT_SIZE, velmora::fit::TutorialName::TEXT_SCALE,
                velmora::fit::TutorialName::ROOM, std::numeric_limits<double>::infinity());
            // Only names the fitting had to cut are reported.
            if (!fitted.cut) continue;
            reportSet(entry.line, "tutorial",
                      "the name " + quote(entry.name) + " of " + quotePath(entry.file) +
                          " is wider than its row of the tutorial list even at the smallest size text is drawn: " +
                          cutTo(text, fitted));
        }
    }

    void reportLabel(int line, const std::string& element, const std::string& what, int island, double x, double y,
                     const velmora::fit::PlainText& text, const MapLabel::Placement& placed) {
        const std::string screen = "island " + std::to_string(island) + "'s screen";
        if (placed.moved) {
            const double w = placed.fit.extent.width;
            const double h = placed.fit.extent.height;
            // Where the label would stand unmoved, and how it is moved.
            std::vector<std::string> past;
            std::vector<std::string> moves;
            if (placed.side == MapLabel::Side::ABOVE) {
                past.push_back("below");
                moves.push_back("above its icon");
            } else if (placed.side == MapLabel::Side::LEFT) {
                past.push_back("past the right edge of");
                moves.push_back("to the left of its arrow");
            }
            // The unmoved spot is centred on the icon across the anchor's axis. Example: an icon
            // at x 500 with a label 120 wide has homeX 440, so a label placed at 400 gives "40
            // units left" and "past the right edge of".
            const double homeX =
                placed.side == MapLabel::Side::BELOW || placed.side == MapLabel::Side::ABOVE ? x - w / 2 : placed.at.x;
            const double homeY =
                placed.side == MapLabel::Side::RIGHT || placed.side == MapLabel::Side::LEFT ? y - h / 2 : placed.at.y;
            const auto by = [](double units) { return number(std::round(std::abs(units) * 10) / 10) + " units "; };
            // The 1e-9 margin keeps floating-point noise from being reported as a move.
            if (placed.at.x > homeX + 1e-9) {
                past.push_back("past the left edge of");
                moves.push_back(by(placed.at.x - homeX) + "right");
            } else if (placed.at.x < homeX - 1e-9) {
                past.push_back("past the right edge of");
                moves.push_back(by(homeX - placed.at.x) + "left");
            }
            if (placed.at.y > homeY + 1e-9) {
                past.push_back("above");
                moves.push_back(by(placed.at.y - homeY) + "down");
            } else if (placed.at.y < homeY - 1e-9) {
                past.push_back("below");
                moves.push_back(by(homeY - placed.at.y) + "up");
            }
            reportSet(line, element,
                      what + " would reach " + joinedWords(past) + " " + screen + ": the game moves it " +
                          joinedWords(moves));
        }
        // A cut is reported separately, after any move report for the same label.
        if (placed.fit.cut) {
            reportSet(line, element,
                      what + " is wider than " + screen +
                          " even at the smallest size text is drawn: " + cutTo(text, placed.fit));
        }
    }

    // "a", "a and b", "a, b and c".
    static std::string joinedWords(const std::vector<std::string>& words) {
        // An empty list gives ""; {a, b, c} gives ", " before b and " and " before c.
        std::string out;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
            out += words[i];
        }
        return out;
    }

    // What the game keeps of a text it cuts.
    static std::string cutTo(const velmora::fit::PlainText& text, const velmora::fit::Fit& fitted) {
        const std::string shown = text.shown(fitted.size, fitted.room);
        // The horizontal ellipsis character in UTF-8, which the fitting appends when it cuts.
        const std::string ellipsis = "\xE2\x80\xA6";
        std::size_t kept = velmora::gl::levels::PanelText::characterCount(shown);
        if (shown.size() >= ellipsis.size() &&
            shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
            // The ellipsis is not one of the kept characters; "Forest…" counts 7 and reports 6.
            --kept;
        }
        return "the game shows its first " + std::to_string(kept) + " characters and an ellipsis";
    }

    velmora::fit::PlainText mapText(const platform::text::Typesetter& typesetter, const std::string& text) const {
        // Every map label uses the one family `font()` found and the map's text scale.
        return velmora::fit::PlainText(typesetter, family, text, MapLabel::TEXT_SCALE);
    }

    // The game's font from the asset folder, in which the labels are laid
    // out; none, reported once, when it cannot be used.
    const platform::text::Typesetter* font() {
        // Only the first call loads or reports anything; later calls return the same pointer or
        // null.
        if (fontTried) return typesetter.get();
        fontTried = true;
        const std::string file = velmora::fit::FONT_FILE;
        std::string bytes;
        std::string unread;
        if (!readContentFile(assets / file, bytes, unread)) {
            report(file, 0, "", "cannot be read: " + unread + " (the map's labels are laid out in the game's font)");
            return nullptr;
        }
        // The text engine is handed the bytes just read, as the game hands
        // them, not the file again, whatever it has become since.
        std::string error;
        // If no sealed copy can be made, the text engine reads the font from the asset folder path
        // instead.
        auto copy = platform::files::SealedCopy::of(bytes, std::filesystem::path(file).filename().string(), error);
        const std::string fontPath = copy ? copy->path().string() : (assets / file).string();
        auto candidate = std::make_unique<platform::text::Typesetter>();
        {
            const QuietTraces quiet;
            // Traces are silenced while loading; a file that loads with no family is refused like
            // one that fails to load.
            if (!candidate->addFontFile(fontPath) || candidate->families().empty()) {
                report(file, 0, "", "is no font the text engine can read (the map's labels are laid out in it)");
                return nullptr;
            }
        }
        // The first family the engine lists is used for every label.
        family = candidate->families().front();
        // Members are destroyed in reverse order of declaration, so `typesetter` goes before
        // `fontCopy` and the copied bytes outlive the engine.
        fontCopy = std::move(copy);
        typesetter = std::move(candidate);
        return typesetter.get();
    }

    void checkLevelFiles() {
        std::set<std::string> checked;
        for (const auto& entry : entries) {
            // Each file is checked once even when several entries name it, and unplaced entries
            // are never opened.
            if (!entry.placed || !checked.insert(entry.file).second) continue;
            if (!velmora::gl::levels::isValidLevelPath(entry.file)) continue;  // the map refuses it first
            checkLevelFile(entry);
        }
    }

    void checkLevelFile(const Entry& entry) {
        std::string text;
        std::string unread;
        if (!readContentFile(assets / entry.file, text, unread)) {
            report(entry.file, 0, "",
                   "cannot be read: " + unread + " (named on line " + std::to_string(entry.line) + " of " +
                       LevelSet::FILE + ")");
            return;
        }
        std::string error;
        std::optional<velmora::gl::levels::LevelFile> file;
        {
            // The loader's traces (skipped elements) are not problems here.
            const QuietTraces quiet;
            file = velmora::gl::levels::LevelFile::parse(text, entry.file, error);
        }
        if (!file) {
            // The reader's message already names the file, line and element.
            problems.push_back({"", 0, "", error});
            return;
        }
        // Only non-tutorial levels must have a description.
        if (!entry.tutorialElement && !file->description()) {
            report(entry.file, 0, "", "has no \"description\" (the lobby card of a level shows it)");
        }
        for (const auto& problem : LevelFileCheck::problems(*file)) {
            report(entry.file, problem.line, problem.element, problem.problem);
        }
        for (auto& problem : invalidUtf8InLevelFile(entry.file, text)) problems.push_back(std::move(problem));
        if (entry.tutorialElement) {
            // The wording of messages is checked only for files listed as `tutorial` elements.
            for (auto& problem : checkTutorialWording(*file, entry.file)) problems.push_back(std::move(problem));
        }
        pugi::xml_document document;
        // The raw XML is read again for the root name and the order of children, which the parsed
        // `LevelFile` does not keep.
        document.load_buffer(text.data(), text.size());
        const SourceLines lines(text);
        const auto root = document.document_element();
        // The game reads whatever element a file starts with as its level;
        // another one is some other file put in its place.
        if (const std::string_view rootName = root.name(); rootName != "level" && rootName != "tutorial") {
            report(entry.file, lines.lineOf(root), root.name(),
                   "the root element is neither \"level\" nor \"tutorial\": this is not a level file");
        }
        // Set by the first `rooms` element that holds a DEATHCAP booster (for its last such
        // booster); later `rooms` elements are not scanned.
        std::optional<int> chapelLine;
        for (auto child : elementChildren(root)) {
            const std::string_view name = child.name();
            if (name == "rooms" && !chapelLine) {
                for (auto room : elementChildren(child)) {
                    if (std::string_view(room.name()) != "booster") continue;
                    std::string type = room.child_value();
                    // Converting through unsigned char keeps `toupper` defined for bytes above
                    // 127.
                    std::transform(type.begin(), type.end(), type.begin(),
                                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                    // Trimming turns "  deathcap\n" into "DEATHCAP"; an all-whitespace value
                    // becomes empty and matches nothing.
                    type.erase(0, type.find_first_not_of(" \t\r\n"));
                    type.erase(type.find_last_not_of(" \t\r\n") + 1);
                    if (type == "DEATHCAP") chapelLine = lines.lineOf(room);
                }
            } else if (name == "endCondition" && chapelLine && child.child("lose")) {
                report(entry.file, lines.lineOf(child), "endCondition",
                       "comes after the chapel placed on line " + std::to_string(*chapelLine) +
                           " and overwrites its extra death: put \"endCondition\" before that \"rooms\"");
            }
        }
    }

    std::filesystem::path assets;
    bool fontTried = false;
    // Before the text engine: the font's bytes outlive its use of them.
    std::optional<platform::files::SealedCopy> fontCopy;
    std::unique_ptr<platform::text::Typesetter> typesetter;
    std::string family;
    std::vector<Icon> randomLabelArrows;
    std::string setText;
    // A placeholder until `run` has read the level set text.
    SourceLines setLines{""};
    LevelSet set;
    std::vector<Entry> entries;
    // Keyed by island; `std::map` keeps islands in rising order for the layout loop.
    std::map<int, std::vector<Icon>> icons;
    // Line of an island's last forward arrow; checkIslands only tests presence.
    std::map<int, int> forwardArrows;
    std::map<int, int> backArrows;
    std::vector<int> islandLines;
    std::vector<ContentProblem> problems;
};

}  // namespace

std::string ContentProblem::text() const {
    std::string out = placePath(file);
    if (line > 0) out += ": line " + std::to_string(line);
    if (!element.empty()) out += ": " + quoteElement(element);
    if (!out.empty()) out += ": ";
    // Every piece of the file in the problem is quoted within its bound
    // already; the line as a whole is bounded once more, so that whatever a
    // file holds, it stays one short line that drives no terminal.
    return platform::trace::Trace::quote(out + problem, platform::trace::Trace::QuoteMarks::BARE, MAX_LINE_CHARACTERS);
}

std::vector<ContentProblem> validateContent(const std::filesystem::path& assets) {
    // Each call makes a fresh `Checker`, so no state carries over between runs.
    return Checker(assets).run();
}

namespace {

// Run from an asset folder, the tool checks that one (content being written);
// from anywhere else, such as the checkout's root, the folder the game plays.
std::filesystem::path defaultAssets() {
    std::error_code ec;
    // Relative to the working directory; the error_code overload keeps a failing test from
    // throwing, and such a failure counts as not found.
    if (std::filesystem::exists(LevelSet::FILE, ec)) return ".";
    const auto found = platform::assets::findAssetFolder();
    // With no asset folder found, the working directory is checked and will report the level set
    // as unreadable.
    return found.empty() ? std::filesystem::path(".") : found;
}

// The folder checked, as the verdict names it: whole, since without --assets
// the tool chose it, and a folder that holds no level set sends it elsewhere.
std::string checkedFolder(const std::filesystem::path& assets) {
    std::error_code ec;
    auto folder = std::filesystem::absolute(assets, ec);
    // If the absolute path cannot be made, the given path is used as it is.
    if (ec) folder = assets;
    folder = folder.lexically_normal();
    // A trailing separator leaves an empty file name after normalising, so "/x/assets/" becomes
    // "/x/assets"; the root itself is kept.
    if (folder.filename().empty() && folder.has_parent_path() && folder != folder.root_path()) {
        folder = folder.parent_path();
    }
    return platform::trace::Trace::quote(folder.string(), platform::trace::Trace::QuoteMarks::BARE, PATH_MAX);
}

}  // namespace

// Accepts no arguments or exactly "--assets DIR". It returns 2 on bad usage, 1 when problems were
// found and 0 when none were.
int validateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path assets;
    if (args.empty()) {
        assets = defaultAssets();
    } else if (args.size() == 2 && args[0] == "--assets") {
        assets = args[1];
    } else {
        err << "usage: quillory-sim validate [--assets DIR]\n";
        return 2;
    }
    const auto problems = validateContent(assets);
    // Problems go to `out` and the summary to `err`. Example: 250 problems list 200, then "... and
    // 50 more", and the summary adds "(the first 200 listed)".
    for (std::size_t i = 0; i < problems.size() && i < MAX_LISTED; ++i) out << problems[i].text() << '\n';
    if (problems.size() > MAX_LISTED) out << "... and " << problems.size() - MAX_LISTED << " more\n";
    if (!problems.empty()) {
        err << "quillory-sim: " << checkedFolder(assets) << ": " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems") << " in the content";
        if (problems.size() > MAX_LISTED) err << " (the first " << MAX_LISTED << " listed)";
        err << "\n";
        return 1;
    }
    // Reached only when the problem list is empty.
    out << LevelSet::FILE << ": the level set and its level files in " << checkedFolder(assets) << " are sound\n";
    return 0;
}

}  // namespace sim
