#include "sim/TutorialWording.hpp"

// How the check reads a message, so that every tutorial is written to it.
//
// Words. The message loses its mark-up and is lower-cased, then cut into
// sentences at . ! ? : and ; and each sentence into clauses at commas.
// Numbers are digits ("**3**" is 3; "one" is a word).
//
// Names, whole words:
// - a ward: a colour word (red, green, blue, yellow, purple, orange) followed
//   by "ward" or "wards"; "ward" alone names a ward of no known colour;
// - a monster: a colour word followed by "monster" or "monsters";
// - a booster: "capacity booster", "cure rate booster", "diagnostics
//   booster", "waiting room", "paramedic room", "chapel" (plurals too); a
//   shape: "row & column" (or "row and column"), "row", "column", "square",
//   "adjacent", "diagonals"; or the bare word "booster". A shape word before
//   a booster's name is one name ("a square booster");
// - "hallway", "cure" (not "cure rate") and the verb "draw";
// - "it", "one", "them": what the reader has in mind.
//
// What the reader has in mind. The messages are read in order, turn after
// turn. Each sentence leaves in mind what its instruction names, else its
// first name (its subject). A name adds to the last thing of its kind when
// the two agree, else replaces it: after "A Cure Rate Booster", "This one
// boosts the rooms adjacent to it" has an adjacent cure rate booster in
// mind, after "the blue ward", "the ward" is still the blue ward, and
// "Boosters add up. Build a second one" asks for the booster last named.
// Monsters are kept in mind apart from rooms, the last one named.
//
// Instructions. A sentence with "build", "drag", "draw" or "click"
// instructs; its object runs from the verb to the first word of place or
// purpose (onto, on, over, above, below, beside, next, into, in, to, for,
// outside, at, there, while, when) or to the sentence's end, and names
// what its first name names, or what is in mind when a pronoun comes first.
// A build or drag also names the monster after its object ("onto the purple
// monster", "onto it"). An instruction whose object names nothing ("lets
// you build further away") is none.
//
// What must hold.
// - A turn with a forced action: the turn's last build, drag or draw (with
//   none, what is in mind after the turn's messages) names that action: a
//   room for a build, "hallway", "cure" or "draw". For a build, the room that
//   the hand view shows at the forced index (sorted as the view sorts) is
//   that room: a ward of that colour, a booster of that kind and shape, as
//   far as they are named. For a cure, the monster named has the colour of
//   the forced queue place.
// - A message with a click target: its click instruction names what stands
//   there. A message that spotlights or clicks a room and names one ward
//   (singular "ward", outside an instruction) names the colour of that room.
// - Numbers in the present tense, held against the board as the message is
//   shown:
//     "has/have [only] N bed(s)"   the beds (capacity) of the ward(s)
//     "heal/heals [only] N"        the cure rate of the ward(s)
//     "has/have [only] N health"   the health of the monster(s)
//     "N monster(s) cured"         the cures so far
//     "will die"                   the monster(s) die this turn as things stand
//   After "had M beds", "has only N" in the same clause counts beds; "N
//   more" and "more than N" state no number. A clause is about: a colour
//   ward named in it before the number (the message's room when it has that
//   colour, else every ward of that colour on the board); otherwise the room
//   the message spotlights or clicks, else every ward on the board.
//   Monsters: the patient the message clicks, else the waiting monsters of
//   the colour named before the number, else every waiting monster.
// - The game does not end before the last turn that has messages.
//
// What the screen shows around the words. The spotlight dims all but the
// queue, the hand or one room, and is drawn over the marker, so a marker
// outside the lit area is seen dimmed. A message's spotlight is its own; a
// turn's first message without one keeps the spotlight of the turn before,
// unless that turn's action was a build (dragging a room clears it) or its
// last message had a click target (moving on clears it). A message marks
// its click target (a cell, a monster in the queue); the turn's last
// message marks the forced action's hand room, icon or button, and once
// that is picked up, its cell, grid edge or monster.
// - Every mark lies in the lit area, or nothing is lit: a monster in the
//   lit queue, a hand room in the lit hand. A lit room lights no mark: the
//   marker around its cell lies on and beyond the room's edge. Icons, the
//   draw button, cells and edges are never lit; a dragged room's cell is
//   seen all the same, since the drag clears the spotlight.
// - "this one" needs a mark at that message. "the marked <noun>" needs a
//   mark that is, as the message appears, the thing named: spot, cell,
//   place, edge or square a cell or edge on the board (a build's cell is
//   marked only once its room is picked up: say so instead); button or icon
//   an icon or the draw button; monster or patient a monster; ward, room,
//   booster or chapel a hand room or a cell.
// - "this monster", "these monsters" (a colour may come between) point at
//   the queue: it must be lit, or nothing dimmed.
// - A turn whose forced action ends the game shows none of its promises:
//   no sentence of its messages tells the player to look for what comes
//   ("see", "watch", "stay(s)", "next turn", "move(s) in(to)").

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/trace/Trace.hpp"
#include "sim/Replay.hpp"
#include "sim/ReplayCommand.hpp"
#include "sim/Sim.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace sim {
namespace {

using velmora::gl::Action;
using velmora::gl::DiseaseType;
using velmora::gl::Hospital;
using velmora::gl::Room;
using velmora::gl::levels::ForcedAction;
using velmora::gl::levels::LevelFile;
using velmora::gl::levels::TutorialMessage;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;

using Words = std::vector<std::string>;

// ---------------------------------------------------------------- words

Words wordsOf(const std::string& html) {
    Words words;
    std::string word;
    bool inTag = false;
    const auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (const char raw : html) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<') {
            flush();
            inTag = true;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') {
            word += c;
        } else {
            flush();
            if (c == '.' || c == '!' || c == '?' || c == ':' || c == ';' || c == ',' || c == '&')
                words.emplace_back(1, c);
        }
    }
    flush();
    return words;
}

bool endsSentence(const std::string& word) {
    return word == "." || word == "!" || word == "?" || word == ":" || word == ";";
}

std::vector<Words> split(const Words& words, bool (*at)(const std::string&)) {
    std::vector<Words> parts(1);
    for (const auto& word : words) {
        if (at(word)) {
            if (!parts.back().empty()) parts.emplace_back();
        } else {
            parts.back().push_back(word);
        }
    }
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

std::vector<Words> sentencesOf(const std::string& html) {
    return split(wordsOf(html), endsSentence);
}

std::vector<Words> clausesOf(const Words& sentence) {
    return split(sentence, [](const std::string& word) { return word == ","; });
}

std::optional<int> numberIn(const std::string& word) {
    if (word.empty() || word.size() > 6) return std::nullopt;
    for (const char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return std::stoi(word);
}

std::string joined(const Words& words) {
    std::string text;
    for (const auto& word : words) {
        if (!text.empty() && word != "," && word != "&") text += ' ';
        if (word == "&") text += ' ';
        text += word;
    }
    return text;
}

// A sentence of the message as a problem quotes it: bounded as every quote
// of a file is, long enough to find it in the file.
std::string saying(const Words& words) {
    constexpr std::size_t SAID_CHARACTERS = 120;
    return platform::trace::Trace::quote(joined(words), platform::trace::Trace::QuoteMarks::QUOTES, SAID_CHARACTERS);
}

// ---------------------------------------------------------------- names

// One thing a message names: what is known of it and nothing more.
struct Named {
    enum class Kind { WARD, BOOSTER, HALLWAY, CURE, DRAW };
    Kind kind = Kind::WARD;
    std::optional<DiseaseType> colour;
    std::optional<BoostType> type;
    std::optional<BoostShape> shape;

    // The one thing two names can both name, when they can.
    std::optional<Named> with(const Named& other) const {
        if (kind != other.kind) return std::nullopt;
        Named both = *this;
        const auto merge = [](auto& mine, const auto& theirs) {
            if (!theirs) return true;
            if (mine && *mine != *theirs) return false;
            mine = theirs;
            return true;
        };
        if (!merge(both.colour, other.colour) || !merge(both.type, other.type) || !merge(both.shape, other.shape))
            return std::nullopt;
        return both;
    }
};

// The colours by the words the game shows for them.
const std::map<std::string, DiseaseType> COLOURS = [] {
    std::map<std::string, DiseaseType> words;
    for (const DiseaseType colour : {DiseaseType::RED, DiseaseType::GREEN, DiseaseType::BLUE, DiseaseType::YELLOW,
                                     DiseaseType::PURPLE, DiseaseType::BROWN})
        words[velmora::gl::colourName(colour)] = colour;
    return words;
}();

const std::map<std::string, BoostShape> SHAPES = {
    {"row", BoostShape::ROW},           {"column", BoostShape::COLUMN},       {"square", BoostShape::SQUARE},
    {"adjacent", BoostShape::ADJACENT}, {"diagonals", BoostShape::DIAGONALS},
};

// The words a player reads for a colour, a booster kind and a shape.
std::string colourWord(DiseaseType colour) {
    return velmora::gl::colourName(colour);
}

std::string kindWords(BoostType type) {
    switch (type) {
        case BoostType::CAPACITY:
            return "capacity booster";
        case BoostType::CURERATE:
            return "cure rate booster";
        case BoostType::SUPERCURE:
            return "diagnostics booster";
        case BoostType::DEATHCAP:
            return "chapel";
        case BoostType::WAITING:
            return "waiting room";
        case BoostType::STABILISEQUEUE:
            return "paramedic room";
    }
    return "booster";
}

std::string shapeWords(BoostShape shape) {
    if (shape == BoostShape::ROWANDCOL) return "row & column";
    for (const auto& [word, value] : SHAPES) {
        if (value == shape) return word;
    }
    return "?";
}

std::string describe(const Named& named) {
    switch (named.kind) {
        case Named::Kind::WARD:
            return named.colour ? "the " + colourWord(*named.colour) + " ward" : "a ward";
        case Named::Kind::BOOSTER: {
            std::string text = named.type ? kindWords(*named.type) : "booster";
            if (named.shape) text = shapeWords(*named.shape) + " " + text;
            return (text.find_first_of("aeiou") == 0 ? "an " : "a ") + text;
        }
        case Named::Kind::HALLWAY:
            return "a hallway";
        case Named::Kind::CURE:
            return "the cure";
        case Named::Kind::DRAW:
            return "a new hand";
    }
    return "?";
}

std::string describe(const Room& room) {
    if (const auto* ward = dynamic_cast<const Ward*>(&room))
        return "the " + colourWord(ward->getDiseaseType()) + " ward";
    if (const auto* booster = dynamic_cast<const Booster*>(&room)) {
        Named named{Named::Kind::BOOSTER, std::nullopt, booster->getType(), booster->getShape()};
        return describe(named);
    }
    return "an obstruction";
}

bool isRoom(const Named& named) {
    return named.kind == Named::Kind::WARD || named.kind == Named::Kind::BOOSTER;
}

// Whether a name asks for the action: a room for a build, and so on.
bool asksFor(const Named& named, Action action) {
    switch (action) {
        case Action::BUILD:
            return isRoom(named);
        case Action::HALLWAY:
            return named.kind == Named::Kind::HALLWAY;
        case Action::CURE:
            return named.kind == Named::Kind::CURE;
        case Action::DRAW:
            return named.kind == Named::Kind::DRAW;
        case Action::PASS:
            break;
    }
    return false;
}

// What one run of words names: rooms and actions, monsters (by colour) and
// pronouns, each with the index of its first word.
struct Names {
    std::vector<std::pair<std::size_t, Named>> things;
    std::vector<std::pair<std::size_t, DiseaseType>> monsters;
    std::vector<std::size_t> pronouns;
    // Where a singular "<colour> ward" stands.
    std::vector<std::pair<std::size_t, DiseaseType>> singleWards;
};

bool isAny(const std::string& word, std::initializer_list<const char*> forms) {
    return std::any_of(forms.begin(), forms.end(), [&](const char* form) { return word == form; });
}

Names namesIn(const Words& w) {
    Names names;
    const auto at = [&](std::size_t i) -> const std::string& {
        static const std::string none;
        return i < w.size() ? w[i] : none;
    };
    const auto isBoosterWord = [](const std::string& word) { return isAny(word, {"booster", "boosters"}); };
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string& word = w[i];
        if (const auto colour = COLOURS.find(word); colour != COLOURS.end()) {
            if (isAny(at(i + 1), {"ward", "wards"})) {
                names.things.push_back({i, {Named::Kind::WARD, colour->second, {}, {}}});
                if (at(i + 1) == "ward") names.singleWards.push_back({i, colour->second});
                ++i;
            } else if (isAny(at(i + 1), {"monster", "monsters"})) {
                names.monsters.push_back({i, colour->second});
                ++i;
            }
            continue;
        }
        Named booster{Named::Kind::BOOSTER, {}, {}, {}};
        std::size_t next = i;
        if (word == "row" && isAny(at(i + 1), {"&", "and"}) && at(i + 2) == "column") {
            booster.shape = BoostShape::ROWANDCOL;
            next = i + 3;
        } else if (const auto shape = SHAPES.find(word); shape != SHAPES.end()) {
            booster.shape = shape->second;
            next = i + 1;
        }
        // A kind, after a shape or alone.
        const std::string& kind = at(next);
        if (kind == "capacity" && isBoosterWord(at(next + 1))) {
            booster.type = BoostType::CAPACITY;
            next += 2;
        } else if (kind == "cure" && at(next + 1) == "rate" && isBoosterWord(at(next + 2))) {
            booster.type = BoostType::CURERATE;
            next += 3;
        } else if (kind == "diagnostics" && isBoosterWord(at(next + 1))) {
            booster.type = BoostType::SUPERCURE;
            next += 2;
        } else if (kind == "waiting" && isAny(at(next + 1), {"room", "rooms"})) {
            booster.type = BoostType::WAITING;
            next += 2;
        } else if (kind == "paramedic" && isAny(at(next + 1), {"room", "rooms"})) {
            booster.type = BoostType::STABILISEQUEUE;
            next += 2;
        } else if (isAny(kind, {"chapel", "chapels"})) {
            booster.type = BoostType::DEATHCAP;
            next += 1;
        } else if (isBoosterWord(kind)) {
            next += 1;
        }
        if (next > i) {
            names.things.push_back({i, booster});
            i = next - 1;
        } else if (isAny(word, {"ward", "wards"})) {
            names.things.push_back({i, {Named::Kind::WARD, {}, {}, {}}});
        } else if (isAny(word, {"hallway", "hallways"})) {
            names.things.push_back({i, {Named::Kind::HALLWAY, {}, {}, {}}});
        } else if (word == "cure" && at(i + 1) != "rate") {
            names.things.push_back({i, {Named::Kind::CURE, {}, {}, {}}});
        } else if (word == "draw") {
            names.things.push_back({i, {Named::Kind::DRAW, {}, {}, {}}});
        } else if (isAny(word, {"it", "one", "them"})) {
            names.pronouns.push_back(i);
        }
    }
    return names;
}

// An instruction: its verb, what its object names (a pronoun read as what
// was named before), and the monster it names after its object.
struct Instruction {
    std::string verb;
    std::optional<Named> object;
    std::optional<DiseaseType> monster;
    Words sentence;
};

bool endsObject(const std::string& word) {
    return isAny(word, {"onto", "on", "over", "above", "below", "beside", "next", "into", "in", "to", "for", "outside",
                        "at", "there", "while", "when"});
}

bool isVerb(const std::string& word) {
    return isAny(word, {"build", "drag", "draw", "click"});
}

// What a reader has in mind as the sentences go by.
struct Reading {
    // The last of each kind of thing named, and the kind named last.
    std::map<Named::Kind, Named> last;
    std::optional<Named::Kind> latest;
    std::optional<DiseaseType> monster;
    // The turn's last build, drag or draw; the message's last click.
    std::optional<Instruction> lastInstruction;
    std::optional<Instruction> lastClick;

    // What "it" stands for.
    std::optional<Named> thing() const {
        if (!latest) return std::nullopt;
        return last.at(*latest);
    }

    // A name that adds to the last thing of its kind when it can ("This one
    // boosts its column" after "A Capacity Booster"), else starts anew.
    void told(const Named& now) {
        const auto before = last.find(now.kind);
        const auto both = before == last.end() ? std::nullopt : before->second.with(now);
        last.insert_or_assign(now.kind, both ? *both : now);
        latest = now.kind;
    }
};

// The sentence's first instruction whose object names something.
std::optional<Instruction> instructionIn(const Words& sentence, const Reading& reading) {
    for (std::size_t v = 0; v < sentence.size(); ++v) {
        if (!isVerb(sentence[v])) continue;
        std::size_t end = v + 1;
        while (end < sentence.size() && !endsObject(sentence[end])) ++end;
        const auto object =
            namesIn(Words(sentence.begin() + static_cast<long>(v) + 1, sentence.begin() + static_cast<long>(end)));
        const auto after = namesIn(Words(sentence.begin() + static_cast<long>(end), sentence.end()));
        Instruction instruction{sentence[v], std::nullopt, std::nullopt, sentence};
        const std::size_t thingAt = object.things.empty() ? sentence.size() : object.things.front().first;
        const std::size_t monsterAt = object.monsters.empty() ? sentence.size() : object.monsters.front().first;
        const std::size_t pronounAt = object.pronouns.empty() ? sentence.size() : object.pronouns.front();
        if (sentence[v] == "draw") {
            instruction.object = Named{Named::Kind::DRAW, {}, {}, {}};
        } else if (thingAt < pronounAt && thingAt < monsterAt) {
            instruction.object = object.things.front().second;
        } else if (sentence[v] == "click" && monsterAt < pronounAt) {
            instruction.monster = object.monsters.front().second;
        } else if (pronounAt < sentence.size()) {
            instruction.object = reading.thing();
            if (sentence[v] == "click") instruction.monster = reading.monster;
        }
        if (!instruction.object && !instruction.monster) continue;
        if (sentence[v] != "click" && sentence[v] != "draw") {
            if (!after.monsters.empty()) {
                instruction.monster = after.monsters.front().second;
            } else if (!after.pronouns.empty()) {
                instruction.monster = reading.monster;
            }
        }
        return instruction;
    }
    return std::nullopt;
}

// Reads one sentence: its instruction, then what it leaves in mind: what
// its instruction names, else its first name.
void readSentence(const Words& sentence, Reading& reading) {
    const auto instruction = instructionIn(sentence, reading);
    const auto names = namesIn(sentence);
    if (instruction) (instruction->verb == "click" ? reading.lastClick : reading.lastInstruction) = instruction;
    if (instruction && instruction->object) {
        reading.told(*instruction->object);
    } else if (!names.things.empty()) {
        reading.told(names.things.front().second);
    }
    if (instruction && instruction->monster) {
        reading.monster = instruction->monster;
    } else if (!names.monsters.empty()) {
        reading.monster = names.monsters.front().second;
    }
}

// ---------------------------------------------------------------- numbers

enum class Measure { BEDS, CURE_RATE, HEALTH, CURED, DIES };

struct Statement {
    Measure measure;
    int value;
    // What the clause is about, read before the number.
    std::optional<DiseaseType> colour;
    bool monsters = false;
    Words clause;
};

std::vector<Statement> statementsIn(const Words& clause) {
    std::vector<Statement> statements;
    std::optional<Measure> lastUnit;
    for (std::size_t i = 0; i < clause.size(); ++i) {
        const auto unitAt = [&](std::size_t j) -> std::optional<Measure> {
            if (j >= clause.size()) return std::nullopt;
            if (isAny(clause[j], {"bed", "beds"})) return Measure::BEDS;
            if (clause[j] == "health") return Measure::HEALTH;
            return std::nullopt;
        };
        const auto about = [&](Statement statement) {
            const auto before = namesIn(Words(clause.begin(), clause.begin() + static_cast<long>(i)));
            for (const auto& [at, named] : before.things) {
                if (named.kind == Named::Kind::WARD && named.colour) statement.colour = named.colour;
            }
            if (statement.measure == Measure::HEALTH || statement.measure == Measure::DIES) {
                statement.monsters = true;
                if (!before.monsters.empty()) statement.colour = before.monsters.front().second;
            }
            statement.clause = clause;
            statements.push_back(statement);
        };
        const std::string& word = clause[i];
        // "N monster(s) cured".
        if (const auto n = numberIn(word);
            n && i + 2 < clause.size() && isAny(clause[i + 1], {"monster", "monsters"}) && clause[i + 2] == "cured") {
            statements.push_back({Measure::CURED, *n, std::nullopt, false, clause});
            continue;
        }
        if (word == "will" && i + 1 < clause.size() && clause[i + 1] == "die") {
            about({Measure::DIES, 0, std::nullopt, false, {}});
            continue;
        }
        const bool states = isAny(word, {"has", "have", "heal", "heals"});
        if (!states && word != "had") continue;
        std::size_t j = i + 1;
        while (j < clause.size() && isAny(clause[j], {"only", "now"})) ++j;
        if (j >= clause.size()) continue;
        const auto n = numberIn(clause[j]);
        if (!n || (j + 1 < clause.size() && clause[j + 1] == "more")) continue;
        if (word == "had") {
            if (const auto unit = unitAt(j + 1)) lastUnit = unit;
            continue;
        }
        if (isAny(word, {"heal", "heals"})) {
            about({Measure::CURE_RATE, *n, std::nullopt, false, {}});
        } else if (const auto unit = unitAt(j + 1)) {
            lastUnit = unit;
            about({*unit, *n, std::nullopt, false, {}});
        } else if (lastUnit) {
            about({*lastUnit, *n, std::nullopt, false, {}});
        }
    }
    return statements;
}

// ---------------------------------------------------------------- the screen

// What a spotlight leaves lit. Without one the whole screen is seen.
enum class Lit { EVERYTHING, QUEUE, HAND, ROOM };

// What a marker can surround: the first of a message's marks is drawn as the
// message appears, the others once the player has picked the room or icon up.
enum class Mark { CELL, EDGE, HAND_ROOM, PATIENT, CURE_ICON, HALLWAY_ICON, DRAW_BUTTON };

// The marker is drawn below the spotlight, so only a marker inside the lit
// area is seen in its colour. A room's light is the room itself, and the
// marker around its cell lies on and beyond that edge: it lights no marker.
bool lights(Lit lit, Mark mark) {
    switch (lit) {
        case Lit::EVERYTHING:
            return true;
        case Lit::QUEUE:
            return mark == Mark::PATIENT;
        case Lit::HAND:
            return mark == Mark::HAND_ROOM;
        case Lit::ROOM:
            return false;
    }
    return false;
}

std::string litWords(Lit lit) {
    switch (lit) {
        case Lit::EVERYTHING:
            return "nothing";
        case Lit::QUEUE:
            return "the queue";
        case Lit::HAND:
            return "the hand";
        case Lit::ROOM:
            return "a room";
    }
    return "?";
}

std::string markWords(Mark mark) {
    switch (mark) {
        case Mark::CELL:
            return "a cell";
        case Mark::EDGE:
            return "a grid edge";
        case Mark::HAND_ROOM:
            return "a hand room";
        case Mark::PATIENT:
            return "a monster in the queue";
        case Mark::CURE_ICON:
            return "the cure icon";
        case Mark::HALLWAY_ICON:
            return "the hallway icon";
        case Mark::DRAW_BUTTON:
            return "the draw button";
    }
    return "?";
}

bool onBoard(Mark mark) {
    return mark == Mark::CELL || mark == Mark::EDGE;
}

bool isIcon(Mark mark) {
    return mark == Mark::CURE_ICON || mark == Mark::HALLWAY_ICON || mark == Mark::DRAW_BUTTON;
}

// The marks a message shows: its click target's, else on the turn's last
// message the forced action's (the icon or hand room, then where it goes).
std::vector<Mark> marksOf(const TutorialMessage& message, bool last, const ForcedAction* forced) {
    if (message.click) {
        std::istringstream words(*message.click);
        std::string kind;
        words >> kind;
        if (kind == "room") return {Mark::CELL};
        if (kind == "patient") return {Mark::PATIENT};
        return {};
    }
    if (!last || !forced) return {};
    switch (forced->action) {
        case Action::BUILD:
            return {Mark::HAND_ROOM, Mark::CELL};
        case Action::HALLWAY:
            return {Mark::HALLWAY_ICON, Mark::EDGE};
        case Action::CURE:
            return {Mark::CURE_ICON, Mark::PATIENT};
        case Action::DRAW:
            return {Mark::DRAW_BUTTON};
        case Action::PASS:
            break;
    }
    return {};
}

// The noun of "the marked ..." from `at`: past the words that only say
// which one ("the marked red ward", "the marked hallway icon").
std::string markedNoun(const Words& sentence, std::size_t at) {
    while (at < sentence.size() && (COLOURS.count(sentence[at]) || SHAPES.count(sentence[at]) ||
                                    isAny(sentence[at], {"hallway", "cure", "draw", "capacity", "rate", "diagnostics",
                                                         "waiting", "paramedic"})))
        ++at;
    return at < sentence.size() ? sentence[at] : std::string();
}

// Whether a mark can be what "the marked <noun>" points at.
bool fitsNoun(const std::string& noun, Mark mark) {
    if (isAny(noun, {"spot", "cell", "place", "edge", "square"})) return onBoard(mark);
    if (isAny(noun, {"button", "icon"})) return isIcon(mark);
    if (isAny(noun, {"monster", "patient"})) return mark == Mark::PATIENT;
    if (isAny(noun, {"ward", "room", "booster", "chapel"})) return mark == Mark::HAND_ROOM || mark == Mark::CELL;
    return true;
}

// Words that tell the player to look for what comes of an action.
bool promises(const Words& sentence) {
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const std::string& word = sentence[i];
        const std::string& next = i + 1 < sentence.size() ? sentence[i + 1] : std::string();
        if (isAny(word, {"see", "watch", "stays", "stay"})) return true;
        if (word == "next" && next == "turn") return true;
        if (isAny(word, {"move", "moves"}) && isAny(next, {"in", "into"})) return true;
    }
    return false;
}

// ---------------------------------------------------------------- the check

class Check {
public:
    Check(const LevelFile& file, const std::string& path) : file(file), path(path) {}

    std::vector<ContentProblem> run() {
        quietAnalytics();
        std::ostringstream discarded;
        Replay game(GRID, file, path, velmora::gl::levels::levelSeed(TUTORIAL_SEED, path), discarded);
        auto& hospital = game.getHospital();
        Reading reading;
        for (;;) {
            const int turn = hospital.getTurnNumber();
            reading = readTurn(game, turn, reading);
            if (hospital.getEndCondition().gameOver()) break;
            const auto forced = file.forcedActions.find(turn);
            if (forced == file.forcedActions.end()) return problems;  // the player is free from here
            if (lastMessage(turn) == 0) checkMarks(turn, 0, marksOf({}, true, &forced->second));
            const auto command = checkForced(game, turn, forced->second, reading);
            if (!command) return problems;
            game.apply(*command);
            if (hospital.getTurnNumber() == turn) {
                report(turn, lastMessage(turn), "the forced action (" + command->text + ") is refused by the game");
                return problems;
            }
            afterAction(turn, forced->second, hospital.getEndCondition().gameOver());
        }
        const int end = hospital.getTurnNumber();
        for (const auto& [turn, messages] : file.tutorialMessages) {
            if (turn > end) {
                report(turn, 1,
                       "the turn's messages are never shown: the game ends on turn " + std::to_string(end) +
                           " when the forced actions are played");
            }
        }
        return problems;
    }

private:
    static constexpr int GRID = 5;

    int lastMessage(int turn) const {
        const auto messages = file.tutorialMessages.find(turn);
        return messages == file.tutorialMessages.end() ? 0 : static_cast<int>(messages->second.size());
    }

    // The loader kept each message's line while it read the file, so
    // naming one costs a look-up, however many messages the turn holds.
    int messageLine(int turn, int message) const {
        const auto lines = file.messageLines.find(turn);
        if (lines == file.messageLines.end() || message < 1) return 0;
        const auto index = static_cast<std::size_t>(message - 1);
        return index < lines->second.size() ? lines->second[index] : 0;
    }

    // `message` counts from 1; 0 names the turn alone.
    void report(int turn, int message, const std::string& problem) {
        std::string where = "turn " + std::to_string(turn);
        if (message > 0) where += ", message " + std::to_string(message);
        problems.push_back({path, messageLine(turn, message), message > 0 ? "message" : "", where + ": " + problem});
    }

    // Reads the turn's messages as they are shown on the board of now, and
    // checks what each says about it.
    // What the reader has in mind goes on from the turn before ("Build a
    // second one"); instructions belong to their turn.
    Reading readTurn(Replay& game, int turn, Reading reading) {
        reading.lastInstruction.reset();
        const auto messages = file.tutorialMessages.find(turn);
        if (messages == file.tutorialMessages.end()) return reading;
        int index = 0;
        for (const auto& message : messages->second) {
            ++index;
            Reading mine = reading;
            mine.lastClick.reset();
            for (const auto& sentence : sentencesOf(message.text)) readSentence(sentence, mine);
            checkClick(game, turn, index, message, mine.lastClick);
            checkSubject(game, turn, index, message);
            checkNumbers(game, turn, index, message);
            checkScreen(game, turn, index, message);
            reading = mine;
        }
        return reading;
    }

    std::shared_ptr<Room> subjectRoom(Replay& game, const TutorialMessage& message) const {
        auto& hospital = game.getHospital();
        if (message.click) {
            std::istringstream words(*message.click);
            std::string kind;
            int x = -1, y = -1;
            if (words >> kind >> x >> y && kind == "room") return hospital.getRoom(x, y);
        }
        if (message.highlight == "room" && message.x && message.y) return hospital.getRoom(*message.x, *message.y);
        return nullptr;
    }

    std::shared_ptr<velmora::gl::Patient> subjectPatient(Replay& game, const TutorialMessage& message) const {
        if (!message.click) return nullptr;
        std::istringstream words(*message.click);
        std::string kind;
        int position = -1;
        if (!(words >> kind >> position) || kind != "patient") return nullptr;
        return queueAt(game, position);
    }

    static std::shared_ptr<velmora::gl::Patient> queueAt(Replay& game, int position) {
        const auto& queue = game.getHospital().getPatientQueue().getPatients();
        if (position < 0 || position >= static_cast<int>(queue.size())) return nullptr;
        return *std::next(queue.begin(), position);
    }

    static bool fits(const Room* room, const Named& named) {
        if (!room) return false;
        if (named.kind == Named::Kind::WARD) {
            const auto* ward = dynamic_cast<const Ward*>(room);
            return ward && (!named.colour || ward->getDiseaseType() == *named.colour);
        }
        const auto* booster = dynamic_cast<const Booster*>(room);
        return booster && (!named.type || booster->getType() == *named.type) &&
               (!named.shape || booster->getShape() == named.shape);
    }

    void checkClick(Replay& game, int turn, int index, const TutorialMessage& message,
                    const std::optional<Instruction>& click) {
        if (!message.click || !click) return;
        if (auto room = subjectRoom(game, message)) {
            if (click->object && isRoom(*click->object) && !fits(room.get(), *click->object)) {
                report(turn, index,
                       saying(click->sentence) + " names " + describe(*click->object) + ", but the room to click (" +
                           *message.click + ") is " + describe(*room));
            }
        } else if (auto patient = subjectPatient(game, message)) {
            if (click->monster && patient->getDiseaseType() != *click->monster) {
                report(turn, index,
                       saying(click->sentence) + " names a " + colourWord(*click->monster) +
                           " monster, but the monster to click (" + *message.click + ") is " +
                           colourWord(patient->getDiseaseType()));
            }
        }
    }

    void checkSubject(Replay& game, int turn, int index, const TutorialMessage& message) {
        auto room = subjectRoom(game, message);
        if (!room) return;
        for (const auto& sentence : sentencesOf(message.text)) {
            const auto names = namesIn(sentence);
            if (std::any_of(sentence.begin(), sentence.end(), isVerb) || names.singleWards.empty()) continue;
            const Named ward{Named::Kind::WARD, names.singleWards.front().second, {}, {}};
            if (!fits(room.get(), ward)) {
                report(
                    turn, index,
                    saying(sentence) + " is about " + describe(ward) + ", but the room it marks is " + describe(*room));
            }
        }
    }

    void checkNumbers(Replay& game, int turn, int index, const TutorialMessage& message) {
        auto& hospital = game.getHospital();
        const auto subject = subjectRoom(game, message);
        const auto patient = subjectPatient(game, message);
        for (const auto& sentence : sentencesOf(message.text)) {
            for (const auto& clause : clausesOf(sentence)) {
                for (const auto& statement : statementsIn(clause)) {
                    const std::string said = saying(statement.clause);
                    if (statement.measure == Measure::CURED) {
                        if (hospital.getCureCount() != statement.value) {
                            report(turn, index,
                                   said + " is shown with " + std::to_string(hospital.getCureCount()) + " cured");
                        }
                    } else if (statement.monsters) {
                        for (const auto& p : monstersAbout(game, statement, patient)) {
                            if (statement.measure == Measure::DIES) {
                                if (!p->willDie()) {
                                    report(turn, index,
                                           said + ", but the " + colourWord(p->getDiseaseType()) +
                                               " monster will not die this turn");
                                }
                            } else if (p->getHealth() != statement.value) {
                                report(turn, index,
                                       said + ", but the " + colourWord(p->getDiseaseType()) + " monster has " +
                                           std::to_string(p->getHealth()) + " health");
                            }
                        }
                    } else {
                        for (const auto& ward : wardsAbout(hospital, statement, subject)) {
                            const bool beds = statement.measure == Measure::BEDS;
                            const int value = beds ? ward->getEffectiveCapacity() : ward->getEffectiveCureRate();
                            if (value != statement.value) {
                                report(turn, index,
                                       said + ", but the " + colourWord(ward->getDiseaseType()) + " ward at (" +
                                           std::to_string(ward->getX()) + ", " + std::to_string(ward->getY()) + ") " +
                                           (beds ? "has " : "heals ") + std::to_string(value) +
                                           (beds ? " beds" : " a turn"));
                            }
                        }
                    }
                }
            }
        }
    }

    static std::vector<Ward*> wardsAbout(Hospital& hospital, const Statement& statement,
                                         const std::shared_ptr<Room>& subject) {
        auto* own = dynamic_cast<Ward*>(subject.get());
        if (own && (!statement.colour || own->getDiseaseType() == *statement.colour)) return {own};
        std::vector<Ward*> wards;
        for (int x = 0; x < hospital.getSize(); ++x) {
            for (int y = 0; y < hospital.getSize(); ++y) {
                auto* ward = dynamic_cast<Ward*>(hospital.getRoom(x, y).get());
                if (ward && (!statement.colour || ward->getDiseaseType() == *statement.colour)) wards.push_back(ward);
            }
        }
        return wards;
    }

    static std::vector<std::shared_ptr<velmora::gl::Patient>> monstersAbout(
        Replay& game, const Statement& statement, const std::shared_ptr<velmora::gl::Patient>& patient) {
        if (patient) return {patient};
        std::vector<std::shared_ptr<velmora::gl::Patient>> waiting;
        for (const auto& p : game.getHospital().getPatientQueue().getPatients()) {
            if (!statement.colour || p->getDiseaseType() == *statement.colour) waiting.push_back(p);
        }
        return waiting;
    }

    // The hand as the hand view shows it, top down: by text form, largest
    // first, each with its place in the hand.
    static std::vector<std::size_t> shownOrder(const velmora::gl::Tableau& tableau) {
        const auto& hand = tableau.getHand();
        std::vector<std::size_t> order(hand.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return hand[a]->toString() > hand[b]->toString(); });
        return order;
    }

    // Checks the turn's words against its forced action and gives the
    // action as a command, or nothing when it cannot be played.
    std::optional<ReplayCommand> checkForced(Replay& game, int turn, const ForcedAction& forced,
                                             const Reading& reading) {
        const int message = lastMessage(turn);
        const auto named = reading.lastInstruction ? reading.lastInstruction->object : reading.thing();
        const std::string actionWords = forced.action == Action::BUILD     ? "a build"
                                        : forced.action == Action::HALLWAY ? "a hallway"
                                        : forced.action == Action::CURE    ? "a cure"
                                                                           : "a draw";
        if (!named) {
            report(turn, message, "the messages never say what to do, and the turn forces " + actionWords);
        } else if (!asksFor(*named, forced.action)) {
            report(turn, message, "the messages ask for " + describe(*named) + ", but the turn forces " + actionWords);
        }

        ReplayCommand command;
        switch (forced.action) {
            case Action::BUILD: {
                const auto& target = *forced.roomOnCell();
                const auto order = shownOrder(game.getTableau());
                const auto shown = static_cast<std::size_t>(target.handIndex);
                if (shown >= order.size()) {
                    report(turn, message,
                           "the forced build takes hand room " + std::to_string(shown) + ", but the hand holds " +
                               std::to_string(order.size()));
                    return std::nullopt;
                }
                const auto& room = *game.getTableau().getHand()[order[shown]];
                if (named && isRoom(*named) && !fits(&room, *named)) {
                    report(turn, message,
                           "the messages name " + describe(*named) + ", but the hand room the player can lift is " +
                               describe(room));
                }
                command.kind = ReplayCommand::Kind::BUILD;
                command.index = static_cast<long long>(order[shown]);
                command.x = target.x;
                command.y = target.y;
                command.text = "build " + describe(room) + " on (" + std::to_string(command.x) + ", " +
                               std::to_string(command.y) + ")";
                return command;
            }
            case Action::HALLWAY: {
                const auto& edge = *forced.hallwayEdge();
                command.kind = ReplayCommand::Kind::HALLWAY;
                command.horizontal = edge.horizontal;
                command.x = edge.x;
                command.y = edge.y;
                command.text = std::string("hallway ") + (command.horizontal ? "h " : "v ") +
                               std::to_string(command.x) + " " + std::to_string(command.y);
                return command;
            }
            case Action::CURE: {
                const int position = forced.queuePosition()->position;
                const auto patient = queueAt(game, position);
                if (!patient) {
                    report(turn, message,
                           "the forced cure names queue place " + std::to_string(position) + ", where nobody waits");
                    return std::nullopt;
                }
                const auto monster = reading.lastInstruction ? reading.lastInstruction->monster : std::nullopt;
                if (monster && patient->getDiseaseType() != *monster) {
                    report(turn, message,
                           "the messages say to cure the " + colourWord(*monster) +
                               " monster, but the forced cure is " + "the " + colourWord(patient->getDiseaseType()) +
                               " one");
                }
                command.kind = ReplayCommand::Kind::CURE;
                command.index = position;
                command.text = "cure " + std::to_string(position);
                return command;
            }
            case Action::DRAW:
                command.kind = ReplayCommand::Kind::DRAW;
                command.text = "draw";
                return command;
            case Action::PASS:
                break;
        }
        return std::nullopt;
    }

    // ------------------------------------------------ what the screen shows

    // What the spotlight lights as a message is shown: its own, else (on a
    // turn's first message) the one kept from the turn before, since the
    // spotlight is cleared only when the player moves on from a message or
    // drags a room.
    void checkScreen(Replay& game, int turn, int index, const TutorialMessage& message) {
        if (index > 1) lit = Lit::EVERYTHING;
        if (const auto spot = spotlightOf(game, message)) lit = *spot;
        const auto forced = file.forcedActions.find(turn);
        const auto marks = marksOf(message, index == lastMessage(turn),
                                   forced == file.forcedActions.end() ? nullptr : &forced->second);
        checkMarks(turn, index, marks);
        checkPointers(turn, index, message, marks);
        // Its card moves the tutorial on, which clears the spotlight.
        if (message.click) lit = Lit::EVERYTHING;
    }

    static std::optional<Lit> spotlightOf(Replay& game, const TutorialMessage& message) {
        if (message.highlight == "queue") return Lit::QUEUE;
        if (message.highlight == "tableau") return Lit::HAND;
        if (message.highlight == "room" && message.x && message.y && game.getHospital().getRoom(*message.x, *message.y))
            return Lit::ROOM;
        return std::nullopt;
    }

    void checkMarks(int turn, int index, const std::vector<Mark>& marks) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark mark = marks[i];
            // A dragged room clears the spotlight: its cell is seen unlit.
            if (i > 0 && marks.front() == Mark::HAND_ROOM) break;
            if (!lights(lit, mark)) {
                report(turn, index,
                       "the marker on " + markWords(mark) + " lies outside the spotlight on " + litWords(lit) +
                           ", so it is drawn dimmed");
            }
        }
    }

    // "this one" and "the marked ..." point at a marker shown with the
    // message; "this monster" at the queue, which must not be dimmed.
    void checkPointers(int turn, int index, const TutorialMessage& message, const std::vector<Mark>& marks) {
        for (const auto& sentence : sentencesOf(message.text)) {
            const std::string said = saying(sentence);
            for (std::size_t i = 0; i + 1 < sentence.size(); ++i) {
                const std::string& word = sentence[i];
                const std::string& next = sentence[i + 1];
                if (word == "this" && next == "one" && marks.empty()) {
                    report(turn, index, said + " points at \"this one\", but the message marks nothing");
                } else if (word == "the" && next == "marked") {
                    const std::string noun = markedNoun(sentence, i + 2);
                    if (marks.empty()) {
                        report(turn, index, said + " points at the marked " + noun + ", but the message marks nothing");
                    } else if (!fitsNoun(noun, marks.front())) {
                        report(turn, index,
                               said + " points at the marked " + noun +
                                   ", but as the message is shown the marker is on " + markWords(marks.front()));
                    }
                } else if (isAny(word, {"this", "these"}) && lit != Lit::EVERYTHING && lit != Lit::QUEUE) {
                    const std::size_t noun = i + 1 + (COLOURS.count(next) ? 1 : 0);
                    if (noun < sentence.size() && isAny(sentence[noun], {"monster", "monsters"})) {
                        report(
                            turn, index,
                            said + " points at a monster in the queue, but the spotlight lights only " + litWords(lit));
                    }
                }
            }
        }
    }

    // A build drags its room, which clears the spotlight. When the action
    // ends the level the game is over with its phases, so nothing its
    // turn's words tell the player to look for comes to be seen.
    void afterAction(int turn, const ForcedAction& forced, bool ends) {
        if (forced.action == Action::BUILD) lit = Lit::EVERYTHING;
        if (!ends) return;
        const auto messages = file.tutorialMessages.find(turn);
        if (messages == file.tutorialMessages.end()) return;
        int index = 0;
        for (const auto& message : messages->second) {
            ++index;
            for (const auto& sentence : sentencesOf(message.text)) {
                if (promises(sentence)) {
                    report(turn, index,
                           saying(sentence) +
                               " tells the player to look for what comes next, but this turn's action ends the level");
                }
            }
        }
    }

    const LevelFile& file;
    const std::string& path;
    Lit lit = Lit::EVERYTHING;
    std::vector<ContentProblem> problems;
};

}  // namespace

std::vector<ContentProblem> checkTutorialWording(const LevelFile& file, const std::string& path) {
    return Check(file, path).run();
}

}  // namespace sim
