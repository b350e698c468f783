/*
 * Reads the level-select file, an XML fragment of top-level levelset elements, into a LevelSet of
 * islands, each with buttons, a path of points and arrows, plus each level's LevelStatus keyed by
 * its file. read checks the byte size and the XML, then hands each levelset, in order, to a fresh
 * IslandReader. The reader records every entry, then walks the structure: a node takes the next
 * entry of levels and is linked from the previous node, an optional takes the next puzzle and
 * hangs on the last node, and an arrow marks a point that requires the last node. Every refusal
 * throws LevelSetError with the element's line and name; running short of levels or puzzles only
 * traces a warning.
 */
#include "velmora/gl/levels/LevelSet.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "velmora/Trace.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LevelValues.hpp"
#include "velmora/gl/levels/PanelText.hpp"
#include "velmora/gl/levels/SourceLines.hpp"

namespace velmora::gl::levels {

// The path of the level-select file and the fixed refusal messages the reader throws.
const std::string LevelSet::FILE = "levels/level_select.xml";
const std::string LevelSet::INVALID_FORMAT = "Invalid format!";
const std::string LevelSet::MISSING_CHILDREN = "The \"levels\", \"puzzle\", and \"structure\" not all present.";
const std::string LevelSet::OPTIONAL_FIRST = "An \"optional\" element may not be the first element.";
const std::string LevelSet::ON_TOP = "Two levels cannot be on top of each other!";

namespace {

// A decimal number and nothing else (spaces around it aside): "12", "-3.5",
// "1e2". Anything else would put a button at a made-up place.
std::optional<double> parseNumber(const char* text) {
    // strtod alone would accept a leading number and ignore the rest, so the plain-number check
    // refuses such text first. The finite check then refuses a value like "1e999" that overflows
    // to infinity.
    if (!isPlainNumber(text)) return std::nullopt;
    const double value = std::strtod(std::string(trimmed(text)).c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The single character with code 64 + k, as UTF-8: "A" for the first.
std::string puzzleName(int k) {
    // The puzzle's 1-based index k picks the character: k = 1 gives 65, "A", and k = 2 gives "B".
    // Codes from 0x80 take the two-byte UTF-8 form, and codes from 0x800 the three-byte form.
    const unsigned code = 64u + static_cast<unsigned>(k);
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Text, comment and other non-element nodes are dropped, so positions in the result count elements
// only.
std::vector<pugi::xml_node> elementChildren(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> children;
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element) children.push_back(child);
    }
    return children;
}

// Where the reader stands when it refuses the file: the element's line and
// name, as a level file's refusal gives them.
[[noreturn]] void refuse(const std::string& file, const SourceLines& lines, const pugi::xml_node& element,
                         const std::string& problem) {
    // Always throws, so no caller continues past a refusal.
    throw LevelSetError(file, SourceProblem{lines.lineOf(element), element.name(), problem});
}

class IslandReader {
public:
    // The reader keeps references to the file name and the line table, so it must not outlive
    // them; read uses it only as a temporary.
    IslandReader(LevelSet& set, const std::string& file, const SourceLines& lines, int index)
        : set_(set), file_(file), lines_(lines), index_(index) {}

    void read(const pugi::xml_node& levelset) {
        pugi::xml_node levels, puzzles, structure;
        // A child name seen twice keeps its last element; children with other names are ignored.
        for (auto child : elementChildren(levelset)) {
            const std::string_view name = child.name();
            if (name == "levels") levels = child;
            if (name == "puzzles") puzzles = child;
            if (name == "structure") structure = child;
        }
        if (!levels || !puzzles || !structure) fail(levelset, LevelSet::MISSING_CHILDREN);
        levels_ = elementChildren(levels);
        puzzles_ = elementChildren(puzzles);
        // Every entry of both lists is recorded in set_.entries, with its name checked, whether or
        // not the structure later uses it. Its file is checked only when a node or optional takes
        // it.
        for (const auto& entry : levels_) addEntry(entry, false);
        for (const auto& entry : puzzles_) addEntry(entry, true);
        const auto elements = elementChildren(structure);
        if (elements.empty()) fail(structure, "island " + std::to_string(index_) + "'s \"structure\" has no elements.");
        // An optional hangs on the node before it, so it cannot open the structure.
        if (std::string_view(elements.front().name()) == "optional") fail(elements.front(), LevelSet::OPTIONAL_FIRST);

        LevelSet::Island island;
        island.line = lines_.lineOf(levelset);
        for (const auto& element : elements) {
            const std::string_view name = element.name();
            // Every icon element counts toward the bound, built or not: a
            // skipped one costs the reader a step all the same.
            if (name == "node" || name == "optional" || name == "arrow") countIcon(element);
            if (name == "node") {
                // Running out of levels ends the structure: later nodes, optionals and arrows are
                // not read, yet the island is still kept with what was read.
                if (nextLevel_ >= levels_.size()) {
                    TRACE("WARNING: Not enough levels defined for the structure. Island: " +
                          std::to_string(index_ + 1));
                    break;
                }
                readNode(island, element);
            } else if (name == "optional") {
                // Unlike a missing level, a missing puzzle skips only this optional; the rest of
                // the structure is still read.
                if (nextPuzzle_ >= puzzles_.size()) {
                    // Said once for the island, with the count, below.
                    if (skipped_++ == 0) firstSkipped_ = lines_.lineOf(element);
                    continue;
                }
                readOptional(island, element);
            } else if (name == "arrow") {
                readArrow(island, element);
            }
        }
        if (skipped_ > 0) {
            TRACE("Not enough puzzles defined for the structure. Island: " + std::to_string(index_ + 1) + " (" +
                  std::to_string(skipped_) + (skipped_ == 1 ? " optional" : " optionals") +
                  " skipped, the first on line " + std::to_string(firstSkipped_) + ")");
        }
        // The links and spurs were appended as read; the map keeps the most
        // recently added first. Turning each list once keeps reading linear
        // where adding at the front would make it quadratic.
        for (const auto& status : nodeStatuses_) {
            std::reverse(status->allowsAccessTo.begin(), status->allowsAccessTo.end());
        }
        for (auto& point : island.path) std::reverse(point.optionals.begin(), point.optionals.end());
        // Only neighbours on the path are compared, and only for exact equality, so a point that
        // repeats one further back passes. An offset of (0, 0) always lands on the point before it
        // and is refused.
        for (std::size_t i = 1; i < island.path.size(); ++i) {
            if (island.path[i].position == island.path[i - 1].position) {
                const auto& point = island.path[i];
                throw LevelSetError(file_, SourceProblem{point.line, point.arrow ? "arrow" : "node", LevelSet::ON_TOP});
            }
        }
        // The island is added to the set only after the overlap check has passed.
        set_.islands.push_back(std::move(island));
    }

private:
    [[noreturn]] void fail(const pugi::xml_node& element, const std::string& problem) const {
        refuse(file_, lines_, element, problem);
    }

    void countIcon(const pugi::xml_node& element) {
        // The count covers the whole structure, including nodes and optionals that are later
        // skipped, so the bound applies to the file's icon elements.
        if (++icons_ <= LevelSet::MAX_ICONS_PER_ISLAND) return;
        fail(element, "island " + std::to_string(index_) + " holds more than " +
                          std::to_string(LevelSet::MAX_ICONS_PER_ISLAND) +
                          " icons (nodes, optionals and arrows together); no more fit on its screen.");
    }

    Point position(const LevelSet::Island& island, const pugi::xml_node& element) const {
        // Both coordinates are required on every node, optional and arrow, offset or not.
        auto coordinate = [&](const char* axis) {
            const auto attribute = element.attribute(axis);
            const auto value = attribute ? parseNumber(attribute.value()) : std::nullopt;
            if (!value) fail(element, std::string("the \"") + axis + "\" is missing or not a number.");
            return *value;
        };
        // Braced initialisation evaluates left to right, so a missing "x" is reported before a
        // missing "y".
        Point p{coordinate("x"), coordinate("y")};
        // An offset is relative to the last point on the path, node or arrow, not to the last
        // node. With that point at (100, 40), x = 20 and y = -10 place this one at (120, 30).
        // Optionals are not path points, so they never serve as the base.
        if (std::string_view(element.attribute("position").value()) == "offset") {
            if (island.path.empty()) {
                fail(element, "placed at an \"offset\" but no point of the path comes before it.");
            }
            p.x += island.path.back().position.x;
            p.y += island.path.back().position.y;
        }
        return p;
    }

    // The entry's file, checked: it becomes the key of a status and names a
    // file the level loader will open.
    std::string fileOf(const pugi::xml_node& entry, const char* list) const {
        const auto attribute = entry.attribute("file");
        if (!attribute) {
            fail(entry, "an entry of island " + std::to_string(index_) + "'s \"" + list + "\" has no \"file\".");
        }
        const std::string path = attribute.value();
        // The length is checked first so an overlong path gets its own message naming both sizes;
        // isValidLevelPath would refuse it with the general one.
        if (path.size() > MAX_LEVEL_PATH_BYTES) {
            fail(entry, "the \"file\" holds " + std::to_string(path.size()) + " bytes, more than the " +
                            std::to_string(MAX_LEVEL_PATH_BYTES) +
                            " of a level file's path (\"levels/<folder>/<file>\", each name at most 255 bytes).");
        }
        if (!isValidLevelPath(path)) {
            fail(entry, quote(path) +
                            " is not a level file: it must be a relative path under \"levels/\" made of letters, "
                            "digits, \".\", \"_\" and \"-\", ending in \".xml\".");
        }
        return path;
    }

    void addEntry(const pugi::xml_node& element, bool puzzle) {
        if (const auto name = element.attribute("name")) {
            if (const auto problem = LevelSet::nameProblem(name.value())) fail(element, *problem);
        }
        // The file is stored as written, an empty string when the attribute is absent; only
        // entries that a node or optional takes pass through fileOf. An entry counts as a tutorial
        // when its element is named "tutorial".
        set_.entries.push_back({element.attribute("file").value(), index_, puzzle,
                                std::string_view(element.name()) == "tutorial", lines_.lineOf(element)});
    }

    std::shared_ptr<LevelStatus> addButton(LevelSet::Island& island, const std::string& file, const LevelStatus& status,
                                           Point at, const pugi::xml_node& element, const pugi::xml_node& entry) {
        // The map keeps the latest status for a file, so a file used twice has its map entry
        // replaced, while the copy returned here stays linked from the node before it.
        auto stored = std::make_shared<LevelStatus>(status);
        set_.statuses[file] = stored;
        island.buttons.push_back(
            {file, at, status.optional, status.tutorial, status.name, lines_.lineOf(element), lines_.lineOf(entry)});
        return stored;
    }

    void readNode(LevelSet::Island& island, const pugi::xml_node& element) {
        const std::size_t k = nextLevel_++;
        const auto& entry = levels_[k];
        const std::string file = fileOf(entry, "levels");
        LevelStatus status;
        status.tutorial = std::string_view(entry.name()) == "tutorial";
        const auto name = entry.attribute("name");
        // An unnamed level is labelled by its 1-based position among the levels, so the first is
        // "1".
        status.name = name ? name.value() : std::to_string(k + 1);
        status.setNum = index_;
        const Point at = position(island, element);
        // Each node after the first is opened by its predecessor, which records it as both its
        // next level and a level it gives access to; the island's first node starts accessible.
        if (lastNodeStatus_) {
            lastNodeStatus_->nextLevel = file;
            lastNodeStatus_->allowsAccessTo.push_back(file);
        } else {
            status.allowedAccess = true;
        }
        lastNodeStatus_ = addButton(island, file, status, at, element, entry);
        nodeStatuses_.push_back(lastNodeStatus_);
        island.path.push_back({at, {}, lines_.lineOf(element)});
        lastNode_ = file;
    }

    void readOptional(LevelSet::Island& island, const pugi::xml_node& element) {
        // lastNode_ is set only by readNode, so when it holds a value, lastNodeStatus_ is set too.
        if (!lastNode_) fail(element, "comes before any \"node\" of its structure.");
        const std::size_t k = nextPuzzle_++;
        const auto& entry = puzzles_[k];
        const std::string file = fileOf(entry, "puzzles");
        LevelStatus status;
        status.optional = true;
        const auto name = entry.attribute("name");
        // The first unnamed puzzle is "A", the second "B".
        status.name = name ? name.value() : puzzleName(static_cast<int>(k + 1));
        status.setNum = index_;
        const Point at = position(island, element);
        addButton(island, file, status, at, element, entry);
        // The optional is drawn with the last path point, which is an arrow's point when an arrow
        // came after the last node.
        island.path.back().optionals.push_back(at);
        // Finishing the last node opens its optionals as well as the next node; these lists are
        // reversed once reading ends.
        lastNodeStatus_->allowsAccessTo.push_back(file);
    }

    void readArrow(LevelSet::Island& island, const pugi::xml_node& element) {
        const Point at = position(island, element);
        // An arrow placed before any node carries no required file.
        IslandArrow arrow{at.x, at.y, lastNode_};
        island.arrows.push_back({arrow, lines_.lineOf(element)});
        // Only one arrow per island is kept here: a later arrow on the same island replaces an
        // earlier one, while island.arrows keeps them all.
        set_.levelArrows[index_] = arrow;
        // Marked as an arrow so that an overlap refusal names "arrow" rather than "node".
        island.path.push_back({at, {}, lines_.lineOf(element), true});
    }

    LevelSet& set_;
    const std::string& file_;
    const SourceLines& lines_;
    int index_;
    // Optionals met with no puzzle left, and the line of the first.
    int skipped_ = 0;
    int firstSkipped_ = 0;
    std::vector<pugi::xml_node> levels_;
    std::vector<pugi::xml_node> puzzles_;
    // The next unread index into levels_ and puzzles_; each only grows, so an entry is taken at
    // most once.
    std::size_t nextLevel_ = 0;
    std::size_t nextPuzzle_ = 0;
    // The icon elements counted so far against MAX_ICONS_PER_ISLAND.
    int icons_ = 0;
    // The node read last: its file (an arrow's requirement) and the status
    // made for it, which a later entry of the same file does not replace.
    std::optional<std::string> lastNode_;
    std::shared_ptr<LevelStatus> lastNodeStatus_;
    // Every status made for a node of this island, in reading order.
    std::vector<std::shared_ptr<LevelStatus>> nodeStatuses_;
};

}  // namespace

// Checked on every named entry; the limit applies to PanelText's character count, not to bytes.
std::optional<std::string> LevelSet::nameProblem(std::string_view name) {
    // Each a single pass: a name of millions of bytes is refused at once.
    if (PanelText::hasLineBreak(name)) return "the \"name\" holds a line break; a label is one line.";
    const std::size_t characters = PanelText::characterCount(name);
    if (characters > static_cast<std::size_t>(MAX_NAME_LENGTH)) {
        return "the \"name\" holds " + std::to_string(characters) + " characters, more than the " +
               std::to_string(MAX_NAME_LENGTH) + " a label can show.";
    }
    return std::nullopt;
}

LevelSet LevelSet::read(const std::string& text, const std::string& file) {
    // The size is refused before parsing, so an oversized file is never built into an XML tree;
    // the message gives the bound in whole megabytes.
    if (text.size() > MAX_BYTES) {
        throw LevelSetError(file, "the file holds " + std::to_string(text.size()) + " bytes, more than the " +
                                      std::to_string(MAX_BYTES / (1024 * 1024)) + " MB a level set may hold.");
    }
    pugi::xml_document document;
    // A fragment: several top-level elements and no root around them.
    const auto result = document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment);
    const SourceLines lines(text);
    if (!result) {
        // pugixml reports a byte offset, which the line table turns into a line; the element name
        // stays empty because no element is known.
        throw LevelSetError(file, SourceProblem{lines.lineAt(result.offset), "",
                                                "not readable as XML (" + reason(result.description()) + " at byte " +
                                                    std::to_string(result.offset) + ")."});
    }
    LevelSet set;
    for (const auto& element : elementChildren(document)) {
        // Any top-level element other than levelset refuses the whole file, even after good
        // islands.
        if (std::string_view(element.name()) != "levelset") refuse(file, lines, element, INVALID_FORMAT);
        // Islands are numbered from 0, so this fires on the element that would become number
        // MAX_ISLANDS.
        if (set.numSets() == MAX_ISLANDS) {
            refuse(file, lines, element,
                   "island " + std::to_string(set.numSets()) + " is one too many: the map shows at most " +
                       std::to_string(MAX_ISLANDS) + " islands (0 to " + std::to_string(MAX_ISLANDS - 1) + ").");
        }
        // The island's index is the count read so far, 0 for the first; each reader appends
        // exactly one island to the set.
        IslandReader(set, file, lines, set.numSets()).read(element);
    }
    return set;
}

}  // namespace velmora::gl::levels
