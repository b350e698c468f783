/*
 * Reads a level file's XML into a LevelFile and checks each value against the limits LevelFile
 * declares. parse loads the text with pugixml and hands the root element to a Reader, which walks
 * the children in file order, appends one Step for each element that acts on the model, and fills
 * the per-turn maps from tutorialTurn elements. A value outside its bounds throws a Refusal
 * carrying its node; parse catches it and turns it into one message with the file, line and
 * element, so a refused file yields no LevelFile at all. A number written as more than plain text
 * is still read, but is noted in looseNumbers. A problem that repeats is traced once where it
 * first occurs, and its count is traced at the end of read.
 */
#include "velmora/gl/levels/LevelFile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>

#include "velmora/Trace.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/levels/LevelValues.hpp"
#include "velmora/gl/levels/PanelText.hpp"
#include "velmora/gl/levels/SourceLines.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gl::levels {

namespace {

using rooms::BoostShape;
using rooms::BoostType;

// Refusal of the file at one element; caught by parse, never leaves it.
struct Refusal : std::runtime_error {
    // The node is kept so that parse, after the stack has unwound, can still place the message
    // with where.
    Refusal(pugi::xml_node node, const std::string& problem) : std::runtime_error(problem), node(node) {}
    pugi::xml_node node;
};

// What is shown of a number that was read: its text as written.
std::string shown(std::string_view text) {
    return quote(trimmed(text));
}

// Holds the text's lines to give each node its line, the path for messages, and the grid size for
// click and build bounds. looseNumbers and repeated are mutable so the const reading methods can
// still record notes.
class Reader {
public:
    Reader(const std::string& text, const std::string& path, int gridSize)
        : lines(text), path(path), gridSize(gridSize) {}

    std::string where(pugi::xml_node node) const {
        // Every refusal and trace starts with this prefix, so each message names the file, the
        // element's line in the original text and the element.
        return placePath(path) + ": line " + std::to_string(lines.lineOf(node)) + ": " + quoteElement(node.name());
    }

    void read(pugi::xml_node root, LevelFile& level) {
        if (auto name = root.attribute("name")) level.levelName = name.value();
        bool handRead = false;
        // Starting at -1 makes a first tutorialTurn with no turn attribute turn 0; each later one
        // without the attribute takes the turn after the previous.
        int turn = -1;
        // Element names not listed below are passed over silently, and text nodes, including the
        // white-space text parse keeps, are skipped.
        for (auto child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            if (name == "rooms") {
                level.steps.emplace_back(readRooms(child));
            } else if (name == "hallways") {
                level.steps.emplace_back(readHallways(child));
            } else if (name == "queueStart") {
                level.steps.emplace_back(readQueueStart(child));
            } else if (name == "section") {
                level.steps.emplace_back(readSection(child));
            } else if (name == "tableau") {
                // A second hand would be dealt over the first behind the hand
                // view's back; the first one stands.
                if (handRead) {
                    traceRepeated("a second tableau",
                                  where(child) + ": a second tableau is ignored, the hand is dealt once");
                    continue;
                }
                handRead = true;
                level.steps.emplace_back(readHand(child));
            } else if (name == "description") {
                std::string text = shownText(child);
                fitsPanel(child, text, PanelText::DESCRIPTION);
                level.steps.emplace_back(LevelFile::Description{std::move(text)});
            } else if (name == "endCondition") {
                level.steps.emplace_back(readEndCondition(child));
            } else if (name == "skipLobbyAtStart") {
                level.skipLobbyAtStart = true;
            } else if (name == "phasePeriodMultiplier") {
                const double value = number(child);
                // The negated test also refuses NaN, which fails both comparisons, so 0, -1, 10.5
                // and a text read as no number all stop the file.
                if (!(value > 0 && value <= LevelFile::MAX_PHASE_PERIOD_MULTIPLIER)) {
                    throw Refusal(child, "phasePeriodMultiplier " + shown(textOf(child).value_or("")) +
                                             " must be a number above 0 and at most 10");
                }
                level.phasePeriodMultiplier = value;
            } else if (name == "tutorialTurn") {
                turn = readTutorialTurn(child, turn, level);
            }
        }
        // Counts are traced only after the whole file has been read, so each count covers every
        // occurrence; a problem seen once was already traced by traceRepeated and is not traced
        // again.
        level.looseNumbers = std::move(looseNumbers);
        for (const auto& [problem, count] : repeated) {
            if (count > 1) TRACE(placePath(path) + ": " + problem + ": " + std::to_string(count) + " times in all");
        }
    }

private:
    // An element's value when it is its text: the first child node's text,
    // nothing when the element has no text there.
    static std::optional<std::string> textOf(pugi::xml_node node) {
        const auto first = node.first_child();
        // Only the first child counts: in <a><b/>5</a> the element has no text. Because parse
        // keeps white space, <a> 5</a> gives " 5", which the number readers then judge.
        if (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) return std::string(first.value());
        return std::nullopt;
    }

    // The text of an element that a panel shows, refused beyond the length
    // that can be laid out at once.
    static std::string shownText(pugi::xml_node node) {
        std::string text = textOf(node).value_or("");
        const std::size_t characters = PanelText::characterCount(text);
        if (characters > static_cast<std::size_t>(LevelFile::MAX_TEXT_LENGTH)) {
            throw Refusal(node, "the text holds " + std::to_string(characters) + " characters, more than the " +
                                    std::to_string(LevelFile::MAX_TEXT_LENGTH) + " a panel can show");
        }
        return text;
    }

    // Refuses a text whose own line breaks begin more lines than its panel
    // shows: at the font's size it could not be shown whole, whatever the
    // font. A longer paragraph is drawn smaller where it is shown.
    static void fitsPanel(pugi::xml_node node, std::string_view text, const PanelText::Panel& panel) {
        // Checked against the panel's own line limit, separately from the character limit in
        // shownText.
        const std::size_t lines = PanelText::lineCount(text, panel);
        if (lines > static_cast<std::size_t>(panel.maxLines)) {
            throw Refusal(node, "the text's line breaks begin " + std::to_string(lines) + " lines of " + panel.name +
                                    ", more than the " + std::to_string(panel.maxLines) + " it shows");
        }
    }

    // Notes a number written as more than a plain one; `attribute` is null
    // for the element's text.
    void noteLoose(pugi::xml_node node, const char* attribute, std::string_view text, const char* kind,
                   const std::string& readAs) const {
        // Entries go in the order they are met, which is file order since the reader walks the
        // tree from the top, and each carries the element's line for the content check.
        looseNumbers.push_back({lines.lineOf(node), node.name(),
                                (attribute ? std::string(attribute) + " " : std::string()) + quote(text) +
                                    " is not a plain " + kind + ": the game reads it as " + readAs});
    }

    // The integer a text that is there (an attribute given, an element's
    // text) begins with, nothing when it begins with none. A text that is
    // more than a plain integer is noted; `otherwiseText` says what the
    // caller makes of nothing.
    std::optional<std::int64_t> integerIn(pugi::xml_node node, const char* attribute, std::string_view text,
                                          const std::string& otherwiseText) const {
        // The value is read before the plainness check, so the note can report what the game made
        // of the text, or otherwiseText when it made nothing.
        const auto value = readInteger(text);
        if (!isPlainInteger(text))
            noteLoose(node, attribute, text, "integer", value ? std::to_string(*value) : otherwiseText);
        return value;
    }

    // An attribute's integer; a missing attribute is 0 as it should be, one
    // that is no number reads as 0 too.
    std::int64_t attributeInteger(pugi::xml_node node, const char* name) const {
        const auto attribute = node.attribute(name);
        // An absent attribute is not loose, so it gives 0 without a note.
        if (!attribute) return 0;
        return integerIn(node, name, attribute.value(), "0").value_or(0);
    }

    std::int64_t textInteger(pugi::xml_node node) const {
        // An empty element reads as the empty text, which is noted as loose and read as 0.
        return integerIn(node, nullptr, textOf(node).value_or(""), "0").value_or(0);
    }

    double number(pugi::xml_node node) const {
        const std::string text = textOf(node).value_or("");
        // A value of NaN is reported as not-a-number. Any other value is written by to_chars in
        // its shortest round-trip form, which fits the 32-byte buffer.
        const double value = readNumber(text);
        if (!isPlainNumber(text)) {
            std::string readAs = "not-a-number";
            if (!std::isnan(value)) {
                char buffer[32];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
                readAs.assign(buffer, end);
            }
            noteLoose(node, nullptr, text, "number", readAs);
        }
        return value;
    }

    int inRange(pugi::xml_node node, const std::string& what, std::int64_t value, std::int64_t low,
                std::int64_t high) const {
        // Both bounds are inclusive and are compared as 64-bit integers before the cast, so a huge
        // written value is refused instead of wrapping when it is narrowed to int.
        if (value < low || value > high) {
            throw Refusal(node, what + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                                    std::to_string(high));
        }
        return static_cast<int>(value);
    }

    // A column or row of the grid (missing: 0). The board leaves out what
    // lies outside the grid (the content check names it); beyond a wide
    // bound a coordinate is refused, so no sum made with it can overflow.
    int coordinate(pugi::xml_node node, const char* axis) const {
        // With MAX_COORDINATE 1000, x="-1000" is kept and x="1001" refuses the file.
        return inRange(node, axis, attributeInteger(node, axis), -LevelFile::MAX_COORDINATE, LevelFile::MAX_COORDINATE);
    }

    template <typename E>
    E name(pugi::xml_node node, std::string_view text, const char* kind) const {
        // Unlike an unknown element, an unknown name refuses the whole file.
        if (auto value = readName<E>(text)) return *value;
        throw Refusal(node, "Invalid constructor: " + quote(upperCased(trimmed(text))) + " names no " + kind);
    }

    double weight(pugi::xml_node node) const {
        const std::string text = textOf(node).value_or("");
        const double value = number(node);
        // The negated test also refuses NaN, and infinity fails the upper bound. The text is kept
        // separately only so the message can show it as written.
        if (!(value >= 0 && value <= LevelFile::MAX_WEIGHT)) {
            throw Refusal(node, "weight " + shown(text) + " must be a finite number of 0 or more, at most 1000000");
        }
        return value;
    }

    template <typename E>
    std::map<E, double> readWeights(pugi::xml_node node, const char* kind) const {
        std::map<E, double> weights;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            // A name given twice keeps its last weight, and any child element that names no value
            // of E refuses the file.
            weights[name<E>(child, child.name(), kind)] = weight(child);
        }
        return weights;
    }

    std::optional<std::vector<BoostShape>> readShapes(pugi::xml_node node) const {
        const auto attribute = node.attribute("shape");
        if (!attribute) return std::nullopt;
        std::vector<BoostShape> shapes;
        const std::string_view list = attribute.value();
        std::size_t start = 0;
        for (;;) {
            // Splits on '|': "A|B" gives two names. When no bar is left, bar - start takes the
            // rest of the list. An empty attribute or a trailing bar passes an empty piece to
            // name.
            const auto bar = list.find('|', start);
            shapes.push_back(name<BoostShape>(node, list.substr(start, bar - start), "booster shape"));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return shapes;
    }

    LevelFile::RoomSpec readBooster(pugi::xml_node node) const {
        LevelFile::RoomSpec spec;
        spec.kind = LevelFile::RoomSpec::Kind::BOOSTER;
        spec.boostType = name<BoostType>(node, textOf(node).value_or(""), "booster type");
        // For a type without an area, the shape attribute is ignored and shapes stays empty,
        // meaning any shape.
        if (rooms::boostHasArea(spec.boostType)) spec.shapes = readShapes(node);
        return spec;
    }

    LevelFile::RoomSpec readWard(pugi::xml_node node) const {
        LevelFile::RoomSpec spec;
        spec.kind = LevelFile::RoomSpec::Kind::WARD;
        spec.colour = name<DiseaseType>(node, textOf(node).value_or(""), "colour");
        return spec;
    }

    LevelFile::Rooms readRooms(pugi::xml_node node) const {
        LevelFile::Rooms rooms;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            LevelFile::RoomSpec spec;
            if (name == "lobby") {
                // 0 (or nothing) leaves the lobby where the board puts it.
                rooms.lobbyX = coordinate(child, "x");
                rooms.lobbyY = coordinate(child, "y");
                continue;
            } else if (name == "obstruction") {
                spec.kind = LevelFile::RoomSpec::Kind::OBSTRUCTION;
            } else if (name == "ward") {
                spec = readWard(child);
            } else if (name == "booster") {
                spec = readBooster(child);
            } else {
                // Other element names inside rooms are passed over without a trace.
                continue;
            }
            spec.x = coordinate(child, "x");
            spec.y = coordinate(child, "y");
            // Kept so the content check can name the room's line.
            spec.line = lines.lineOf(child);
            rooms.rooms.push_back(std::move(spec));
        }
        return rooms;
    }

    LevelFile::Hallways readHallways(pugi::xml_node node) const {
        LevelFile::Hallways hallways;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "hallway") {
                // Traced only on its first occurrence; later ones add to the count reported at the
                // end of read.
                traceRepeated("invalid element in hallways", where(child) + ": invalid element in hallways");
                continue;
            }
            HallwayPlacement placement;
            // Only exactly "h" is horizontal; a missing or differently written orientation gives a
            // vertical hallway.
            placement.horizontal = std::string_view(child.attribute("orientation").value()) == "h";
            placement.x = coordinate(child, "x");
            placement.y = coordinate(child, "y");
            hallways.hallways.push_back(placement);
        }
        // The board is given them last first; put at the front one by one
        // they would cost time in the square of their number.
        std::reverse(hallways.hallways.begin(), hallways.hallways.end());
        return hallways;
    }

    int arrivalRate(pugi::xml_node node, std::int64_t value) const {
        return inRange(node, "arrivalRate", value, 0, LevelFile::MAX_ARRIVAL_RATE);
    }

    LevelFile::QueueStart readQueueStart(pugi::xml_node node) const {
        LevelFile::QueueStart queue;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            if (name == "arrivalRate") {
                // Without an arrivalRate element, the rate stays at the default of 4.
                queue.rate = arrivalRate(child, textInteger(child));
            } else if (name == "diseaseWeights") {
                queue.weights = readWeights<DiseaseType>(child, "colour");
            }
        }
        return queue;
    }

    LevelFile::Section readSection(pugi::xml_node node) const {
        LevelFile::Section section;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            if (name == "duration") {
                const auto duration = textInteger(child);
                // For example, -5 is traced and read as 0, 20000 is refused, and 0 to 10000 is
                // kept.
                if (duration < 0) {
                    traceRepeated("a negative section duration",
                                  where(child) + ": a section duration of " + std::to_string(duration) + " reads as 0");
                }
                section.duration =
                    inRange(child, "duration", std::max<std::int64_t>(duration, 0), 0, LevelFile::MAX_SECTION_DURATION);
            } else if (name == "diseaseWeights") {
                section.weights = readWeights<DiseaseType>(child, "colour");
            } else if (name == "arrivalRate") {
                // -1 is the file's way of saying "leave the rate alone".
                const auto rate = textInteger(child);
                // -1 passes through unchecked; any other negative value, such as -2, is refused by
                // arrivalRate's low bound of 0.
                section.rate = rate == -1 ? -1 : arrivalRate(child, rate);
            }
        }
        return section;
    }

    LevelFile::Hand readHand(pugi::xml_node node) const {
        LevelFile::Hand hand;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            if (name == "handSize") {
                // Without a handSize element the hand keeps its default of 6.
                hand.handSize = inRange(child, "handSize", textInteger(child), 0, LevelFile::MAX_HAND_SIZE);
            } else if (name == "wardWeight") {
                hand.wardWeight = weight(child);
            } else if (name == "boosterWeight") {
                hand.boosterWeight = weight(child);
            } else if (name == "diseaseWeights") {
                hand.diseaseWeights = readWeights<DiseaseType>(child, "colour");
            } else if (name == "boostWeights") {
                hand.boostWeights = readWeights<BoostType>(child, "booster type");
            } else if (name == "shapeWeights") {
                hand.shapeWeights = readWeights<BoostShape>(child, "booster shape");
            } else if (name == "force") {
                // Only the exact text "false" turns the protection off; a missing attribute or
                // "False" leaves it on. With several force elements, their rooms add up and the
                // last attribute decides.
                hand.preventBadLuck = std::string_view(child.attribute("preventBadLuck").value()) != "false";
                for (auto room : child.children()) {
                    if (room.type() != pugi::node_element) continue;
                    const std::string_view roomName = room.name();
                    if (roomName == "ward") {
                        hand.forced.push_back(readWard(room));
                    } else if (roomName == "booster") {
                        hand.forced.push_back(readBooster(room));
                    } else {
                        // The hand cannot deal an empty room.
                        traceRepeated("a forced room that is neither ward nor booster",
                                      where(room) + ": only ward and booster can be forced rooms, skipped");
                    }
                }
            }
        }
        return hand;
    }

    LevelFile::EndCondition readEndCondition(pugi::xml_node node) const {
        LevelFile::EndCondition end;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            // 0 would end or lock the level before its first action.
            if (name == "win") {
                end.numPatsToCure = inRange(child, "win", textInteger(child), 1, LevelFile::MAX_END_COUNT);
            } else if (name == "lose") {
                end.numPatsToKill = inRange(child, "lose", textInteger(child), 1, LevelFile::MAX_END_COUNT);
            }
        }
        return end;
    }

    // "room X Y" with a cell of the grid, or "patient I".
    bool isClickTarget(std::string_view value) const {
        // Splits on single spaces, so a doubled space makes an empty word and the target fails.
        std::vector<std::string_view> words;
        std::size_t start = 0;
        for (;;) {
            const auto space = value.find(' ', start);
            words.push_back(value.substr(start, space - start));
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
        // Digits only, so no sign is accepted, and at most 9 of them, so stoll cannot overflow.
        const auto number = [](std::string_view word, std::int64_t high) {
            if (word.empty() || word.size() > 9) return false;
            for (const char c : word) {
                if (c < '0' || c > '9') return false;
            }
            return std::stoll(std::string(word)) <= high;
        };
        if (words.size() == 3 && words[0] == "room") {
            // With a grid size of 5, "room 4 0" passes and "room 5 0" fails; a grid size of 0
            // makes the bound -1, so no room target passes.
            return number(words[1], gridSize - 1) && number(words[2], gridSize - 1);
        }
        if (words.size() == 2 && words[0] == "patient") return number(words[1], std::numeric_limits<int>::max());
        return false;
    }

    TutorialMessage readMessage(pugi::xml_node node) const {
        TutorialMessage message;
        // The length limit is checked on the text as written, and the line limit on the rewritten
        // text the panel will show.
        message.text = TutorialMessage::rewriteText(shownText(node));
        fitsPanel(node, message.text, PanelText::MESSAGE);
        if (auto click = node.attribute("click")) {
            if (!isClickTarget(click.value())) {
                throw Refusal(node, "click " + quote(click.value()) + " must be \"room X Y\" with a cell of the " +
                                        "grid or \"patient I\"");
            }
            message.click = click.value();
        }
        if (auto highlight = node.attribute("highlight")) {
            message.highlight = highlight.value();
            // Only a "room" highlight reads hlx and hly; any other highlight keeps just its name.
            if (*message.highlight == "room") {
                const auto coordinate = [&](const char* name, std::int64_t value) {
                    return inRange(node, name, value, -LevelFile::MAX_COORDINATE, LevelFile::MAX_COORDINATE);
                };
                // Not a number: no cell, and so no spotlight.
                const auto cell = [&](const char* name) -> std::optional<std::int64_t> {
                    const auto attribute = node.attribute(name);
                    if (!attribute) return std::nullopt;
                    return integerIn(node, name, attribute.value(), "no cell");
                };
                // Each axis is separate: hlx="2" sets x to 2, hlx="abc" is noted and leaves x
                // unset, and hlx="5000" refuses the file.
                if (auto x = cell("hlx")) message.x = coordinate("hlx", *x);
                if (auto y = cell("hly")) message.y = coordinate("hly", *y);
            }
        }
        return message;
    }

    ForcedAction readAction(pugi::xml_node node) const {
        const auto type = node.attribute("type");
        // "null" stands in only in messages. A missing type matches no branch, so it ends at the
        // refusal naming "null".
        const std::string_view kind = type ? type.value() : "null";
        const int n = gridSize;
        const auto integer = [&](const char* attribute, std::int64_t low, std::int64_t high) {
            return inRange(node, std::string(kind) + " " + attribute, attributeInteger(node, attribute), low, high);
        };
        if (type && kind == "draw") return ForcedAction::draw();
        // The id is only required to be 0 or more here; nothing in this reader checks it against
        // actual patients.
        if (type && kind == "cure") return ForcedAction::cure(integer("id", 0, std::numeric_limits<int>::max()));
        if (type && kind == "build") {
            // The id is a hand slot, so it must be below the largest hand of 12, which is 0 to 11.
            const int id = integer("id", 0, LevelFile::MAX_HAND_SIZE - 1);
            const int x = integer("x", 0, n - 1);
            const int y = integer("y", 0, n - 1);
            return ForcedAction::build(id, x, y);
        }
        if (type && kind == "hallway") {
            const bool horizontal = std::string_view(node.attribute("orientation").value()) == "h";
            // With the default grid of 5, a horizontal hallway takes x 0 to 4 and y 0 to 5, and a
            // vertical one x 0 to 5 and y 0 to 4.
            const int x = integer("x", 0, horizontal ? n - 1 : n);
            const int y = integer("y", 0, horizontal ? n : n - 1);
            return ForcedAction::hallway(horizontal, x, y);
        }
        throw Refusal(node, "unexpected type " + quote(kind));
    }

    std::vector<LevelFile::PatientSpec> readPatients(pugi::xml_node node) const {
        std::vector<LevelFile::PatientSpec> patients;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            // Checked before each addition, so 30 patients are kept and a 31st element refuses the
            // file.
            if (patients.size() == static_cast<std::size_t>(LevelFile::MAX_PATIENTS_AT_ONCE)) {
                throw Refusal(
                    node, "more than " + std::to_string(LevelFile::MAX_PATIENTS_AT_ONCE) + " patients arrive at once");
            }
            LevelFile::PatientSpec patient;
            // The element's own name is the colour, as in <RED/>.
            patient.colour = name<DiseaseType>(child, child.name(), "colour");
            // Not yet cured (nor far below dead, where the sums of its
            // healing and hurting would overflow).
            if (auto health = child.attribute("health")) {
                // A missing health stays empty; a loose one that reads as nothing becomes 0, which
                // is in range.
                patient.health = inRange(child, "health", integerIn(child, "health", health.value(), "0").value_or(0),
                                         0, Patient::MAX_HEALTH - 1);
            }
            patients.push_back(patient);
        }
        return patients;
    }

    int readTutorialTurn(pugi::xml_node node, int previous, LevelFile& level) const {
        const auto attribute = node.attribute("turn");
        // 64-bit arithmetic keeps previous + 1 from overflowing. For turns written 3, then none,
        // then none, this gives 3, 4 and 5.
        const std::int64_t number =
            attribute ? integerIn(node, "turn", attribute.value(), "0").value_or(0) : std::int64_t{previous} + 1;
        // Every turn up to the highest gets an arrival entry: a huge one would
        // never finish loading.
        const int turn = inRange(node, "turn", number, 0, LevelFile::MAX_TURN);
        // Turns may go backwards or repeat, as with 5 then 2; highestTurn stays 5.
        level.highestTurn = std::max(level.highestTurn, turn);
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = child.name();
            if (name == "message") {
                // Messages of one turn accumulate across tutorialTurn elements, and their lines
                // stay index for index with them.
                level.tutorialMessages[turn].push_back(readMessage(child));
                level.messageLines[turn].push_back(lines.lineOf(child));
            } else if (name == "action") {
                // A later action, patients element or forceWin for the same turn replaces the
                // earlier one.
                level.forcedActions[turn] = readAction(child);
                level.forcedActionLines[turn] = lines.lineOf(child);
            } else if (name == "patients") {
                level.manualPatients[turn] = readPatients(child);
            } else if (name == "forceWin") {
                level.forcedTurnToWin = turn;
            }
        }
        return turn;
    }

    // A problem the file repeats is traced where it first occurs, `line`,
    // and counted after: a file of a million stray elements writes two
    // lines, not a million.
    void traceRepeated(const std::string& problem, const std::string& line) const {
        // The first occurrence is traced with its full line; each later one only raises the count
        // that read reports.
        if (repeated[problem]++ == 0) TRACE(line);
    }

    SourceLines lines;
    // path is held by reference, which holds because the Reader lives only inside parse, while
    // parse's argument exists.
    const std::string& path;
    int gridSize;
    mutable std::vector<SourceProblem> looseNumbers;
    mutable std::map<std::string, int> repeated;
};

}  // namespace

std::optional<std::string> LevelFile::description() const {
    std::optional<std::string> text;
    for (const auto& step : steps) {
        // The last Description in steps wins, an empty text included; with none, the result is
        // empty.
        if (const auto* description = std::get_if<Description>(&step)) text = description->text;
    }
    return text;
}

std::optional<LevelFile> LevelFile::parse(const std::string& text, const std::string& path, std::string& error,
                                          int gridSize) {
    pugi::xml_document document;
    // White-space text is kept: an element's value is its first child node,
    // blank or not.
    const auto result = document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                                             pugi::encoding_utf8);
    if (!result) {
        // The offset pugixml reports is mapped to its line so the message names where the XML
        // broke.
        const int line = SourceLines(text).lineAt(result.offset);
        error = placePath(path) + ": line " + std::to_string(line) +
                ": not well-formed XML: " + reason(result.description());
        return std::nullopt;
    }
    LevelFile level;
    Reader reader(text, path, gridSize);
    try {
        reader.read(document.document_element(), level);
    } catch (const Refusal& refusal) {
        // The reader's where is used, so the refusal is placed with the same lines and path as
        // every trace.
        error = reader.where(refusal.node) + ": " + refusal.what();
        return std::nullopt;
    }
    return level;
}

}  // namespace velmora::gl::levels
