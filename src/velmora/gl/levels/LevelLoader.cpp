/*
 * Turns a parsed level file into live game state. load parses the text against the hospital's grid
 * size and, only on success, passes the result to apply. apply runs each file step through
 * StepApplier, which dispatches on the step's type to set up rooms, hallways, the patient
 * generator and its sections, the hand, the description and the end condition. It then copies the
 * tutorial data into the LoadedLevel and queues the fixed patients as generator overrides.
 * buildRoom is shared by the room and hand steps, so each booster with an area draws its shape
 * from the hospital's random stream when its step runs, in file order.
 */
#include "velmora/gl/levels/LevelLoader.hpp"

#include <memory>

#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl::levels {

namespace {

using Kind = LevelFile::RoomSpec::Kind;

}  // namespace

std::shared_ptr<Room> LevelLoader::buildRoom(const LevelFile::RoomSpec& spec, Hospital& hospital) {
    switch (spec.kind) {
        case Kind::OBSTRUCTION:
            return std::make_shared<Room>(true);
        case Kind::WARD:
            return std::make_shared<rooms::Ward>(spec.colour);
        case Kind::BOOSTER: {
            std::optional<rooms::BoostShape> shape;
            // Only a booster whose type has an area gets a shape; any other booster is built with
            // an empty optional and draws nothing. When the spec lists shapes, the draw picks one
            // of them; otherwise it picks any BoostShape value.
            if (rooms::boostHasArea(spec.boostType)) {
                auto& random = hospital.getRandom();
                shape = spec.shapes ? random.getRandomArray(*spec.shapes) : random.getRandomEnum<rooms::BoostShape>();
            }
            return std::make_shared<rooms::Booster>(spec.boostType, shape);
        }
    }
    // Reached only when the kind holds none of the three listed values.
    return nullptr;
}

namespace {

struct StepApplier {
    Hospital& hospital;
    Tableau& tableau;

    void operator()(const LevelFile::Rooms& rooms) const {
        // All rooms are built in file order before roomSetup sees any of them, so their random
        // draws happen in that order too.
        std::vector<RoomPlacement> placements;
        for (const auto& spec : rooms.rooms)
            placements.push_back({spec.x, spec.y, LevelLoader::buildRoom(spec, hospital)});
        hospital.roomSetup(rooms.lobbyX, rooms.lobbyY, &placements);
    }
    void operator()(const LevelFile::Hallways& hallways) const { hospital.hallwaySetup(hallways.hallways); }
    void operator()(const LevelFile::QueueStart& queue) const {
        hospital.getPatientQueue().setGenerator(PatientGenerator::create(queue.weights, queue.rate));
    }
    void operator()(const LevelFile::Section& section) const {
        // Extends whichever generator the queue holds now.
        hospital.getPatientQueue().getGenerator()->addSection(section.duration, section.weights, section.rate);
    }
    void operator()(const LevelFile::Hand& hand) const {
        RoomList forced;
        // The forced rooms are built before the hand's generator is created, so their booster
        // shape draws come ahead of anything that generator draws later.
        for (const auto& spec : hand.forced) forced.push_back(LevelLoader::buildRoom(spec, hospital));
        auto generator = TableauGenerator::create(hand.diseaseWeights, hand.boostWeights, hand.shapeWeights,
                                                  hand.wardWeight, hand.boosterWeight);
        generator->addOverride(forced, hand.preventBadLuck);
        tableau.setGenerator(generator);
        tableau.init(hand.handSize);
    }
    void operator()(const LevelFile::Description& description) const { hospital.setDescription(description.text); }
    void operator()(const LevelFile::EndCondition& end) const {
        // Only the counts the file gives are set; an absent one leaves the hospital's end
        // condition as it was.
        if (end.numPatsToCure) hospital.getEndCondition().setNumPatsToCure(*end.numPatsToCure);
        if (end.numPatsToKill) hospital.getEndCondition().setNumPatsToKill(*end.numPatsToKill);
    }
};

}  // namespace

LoadedLevel LevelLoader::apply(const LevelFile& file, const std::string& path, Hospital& hospital, Tableau& tableau) {
    LoadedLevel level;
    level.levelName = file.levelName;
    const StepApplier applier{hospital, tableau};
    // Steps run in file order, and that order matters: a Section extends the generator the queue
    // holds at that moment, so it applies to the last QueueStart before it.
    for (const auto& step : file.steps) std::visit(applier, step);
    level.skipLobbyAtStart = file.skipLobbyAtStart;
    level.phasePeriodMultiplier = file.phasePeriodMultiplier;
    level.tutorialMessages = file.tutorialMessages;
    level.forcedActions = file.forcedActions;
    level.forcedTurnToWin = file.forcedTurnToWin;
    for (const auto& [turn, specs] : file.manualPatients) {
        PatientList patients;
        for (const auto& spec : specs) {
            // Each fixed patient is tied to this hospital. Health is set only when the file gives
            // one; otherwise the patient keeps the health it was built with.
            auto patient = std::make_shared<Patient>(&hospital, spec.colour);
            if (spec.health) patient->setHealth(*spec.health);
            patients.push_back(std::move(patient));
        }
        level.manualPatients[turn] = std::move(patients);
    }
    // One entry per arrival from the first (Hospital::init's) up to the
    // highest tutorial turn; the turns without patients stay random.
    auto generator = hospital.getPatientQueue().getGenerator();
    // The override list is consumed one entry per arrival, so every turn from 0 to highestTurn
    // gets an entry, an empty one for a turn with no fixed patients. Skipping those turns would
    // shift each later fixed group to an earlier arrival. With fixed patients only at turn 2, the
    // generator gets nothing, nothing, then the turn-2 list.
    for (int turn = 0; turn <= file.highestTurn; ++turn) {
        const auto found = level.manualPatients.find(turn);
        generator->addOverride(found == level.manualPatients.end() ? std::nullopt
                                                                   : std::optional<PatientList>(found->second));
    }
    // Whether the level can be skipped comes from its path alone, not from the file's content.
    level.skippable = isTutorialPath(path);
    return level;
}

std::optional<LoadedLevel> LevelLoader::load(const std::string& text, const std::string& path, Hospital& hospital,
                                             Tableau& tableau, std::string& error) {
    // Parsing checks rooms against the hospital's grid size. When parsing fails, nothing reaches
    // apply, so the hospital and tableau keep their state and only error says why.
    const auto file = LevelFile::parse(text, path, error, hospital.getSize());
    if (!file) return std::nullopt;
    return apply(*file, path, hospital, tableau);
}

}  // namespace velmora::gl::levels
