#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/HallwayPlacement.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/levels/ForcedAction.hpp"
#include "velmora/gl/levels/SourceProblem.hpp"
#include "velmora/gl/levels/TutorialMessage.hpp"
#include "velmora/gl/rooms/BoostShape.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gl::levels {

// A level file read and checked, before anything is built from it. Reading
// never touches a model: a file that is wrong is refused as a whole with a
// message naming the file, the element and its line, so the game can say so
// and stay where it is. LevelLoader builds the level from what is kept here.
class LevelFile {
public:
    using BoostWeights = std::map<rooms::BoostType, double>;
    using ShapeWeights = std::map<rooms::BoostShape, double>;

    // The limits a level must keep to; beyond them the game would hang, stall
    // or end before the first action.
    static constexpr int MAX_HAND_SIZE = 12;
    static constexpr int MAX_ARRIVAL_RATE = 30;
    static constexpr int MAX_TURN = 500;
    static constexpr double MAX_PHASE_PERIOD_MULTIPLIER = 10;
    // Cures to win and deaths to lose: each chapel adds a death to the
    // second, and no count may come near the end of an int.
    static constexpr int MAX_END_COUNT = 1000;
    static constexpr int MAX_SECTION_DURATION = 10000;
    // Far above any sensible weight, and a sum of many stays finite.
    static constexpr double MAX_WEIGHT = 1e6;
    // Fixed arrivals of one turn, as many as the fastest random arrival.
    static constexpr int MAX_PATIENTS_AT_ONCE = MAX_ARRIVAL_RATE;
    // Grid coordinates, far beyond any grid: the board leaves out what lies
    // outside it, and no sum made with one can overflow.
    static constexpr int MAX_COORDINATE = 1000;
    // Characters of a tutorial message or a level description once the
    // file is read (an entity such as &amp; is one character, the mark-up
    // of a message counts), each byte that is no UTF-8 one character. The
    // panels show a few hundred at most; a text far longer (a megabyte of
    // bold words) would hold the window for minutes while it is laid out.
    // A text's own line breaks must also begin no more lines than its panel
    // shows (PanelText).
    static constexpr int MAX_TEXT_LENGTH = 1000;

    // A room of the starting grid or of the hand's forced rooms.
    struct RoomSpec {
        enum class Kind { OBSTRUCTION, WARD, BOOSTER };
        Kind kind = Kind::OBSTRUCTION;
        int x = 0;
        int y = 0;
        DiseaseType colour = DiseaseType::RED;
        rooms::BoostType boostType = rooms::BoostType::CAPACITY;
        // For the three types with an area: the pieces of the "shape" list,
        // one of which is drawn; nothing when the list is missing (any shape).
        std::optional<std::vector<rooms::BoostShape>> shapes;
        // Of its element in the file; 0 for a room made elsewhere.
        int line = 0;
    };

    struct Rooms {
        int lobbyX = -1;
        int lobbyY = -1;
        std::vector<RoomSpec> rooms;
    };
    struct Hallways {
        // In reverse file order, as the board has always been given them.
        std::vector<HallwayPlacement> hallways;
    };
    struct QueueStart {
        std::optional<ColourWeights> weights;
        int rate = 4;
    };
    struct Section {
        int duration = 0;
        std::optional<ColourWeights> weights;
        // -1 leaves the rate's course alone.
        int rate = -1;
    };
    struct Hand {
        int handSize = 6;
        double wardWeight = 1;
        double boosterWeight = 1;
        std::optional<ColourWeights> diseaseWeights;
        std::optional<BoostWeights> boostWeights;
        std::optional<ShapeWeights> shapeWeights;
        bool preventBadLuck = true;
        std::vector<RoomSpec> forced;
    };
    struct Description {
        std::string text;
    };
    // Each target the element gives; a missing one leaves the model's.
    struct EndCondition {
        std::optional<int> numPatsToCure;
        std::optional<int> numPatsToKill;
    };
    // The elements that act on the model, in file order: their order decides
    // the random draws, which generator a section extends, and whether a
    // chapel's extra death is added to the death limit that the file sets or
    // set over by it.
    using Step = std::variant<Rooms, Hallways, QueueStart, Section, Hand, Description, EndCondition>;

    struct PatientSpec {
        DiseaseType colour = DiseaseType::RED;
        std::optional<int> health;
    };

    // Reads the text of the level file at `path` (the path only names the
    // file in messages). Nothing, with `error` set, when the file is refused.
    static std::optional<LevelFile> parse(const std::string& text, const std::string& path, std::string& error,
                                          int gridSize = 5);

    // The description the level ends up with: the last one in the file.
    std::optional<std::string> description() const;

    std::string levelName;
    std::vector<Step> steps;
    bool skipLobbyAtStart = false;
    std::optional<double> phasePeriodMultiplier;
    std::map<int, std::vector<TutorialMessage>> tutorialMessages;
    std::map<int, ForcedAction> forcedActions;
    // Lines of each turn's forced action and of each of its messages, in
    // the order of tutorialMessages, for the content check to name.
    std::map<int, int> forcedActionLines;
    std::map<int, std::vector<int>> messageLines;
    std::map<int, std::vector<PatientSpec>> manualPatients;
    int forcedTurnToWin = -1;
    // Each number whose text is more than a plain number of its kind ("1e9"
    // as a count, "abc", an empty element), in file order. The game reads
    // such a text by what it begins with, as files have always been read;
    // the content check names them, since the writer meant something else.
    std::vector<SourceProblem> looseNumbers;
    // -1 when the file has no tutorialTurn.
    int highestTurn = -1;
};

}  // namespace velmora::gl::levels
