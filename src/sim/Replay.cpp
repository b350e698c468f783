/*
 * Plays a game headlessly from script commands. Every constructor ends in the pointer-taking one.
 * That constructor makes a hand if none is given, runs the level set-up or deals the default hand,
 * calls Hospital::init, refreshes the queue's predictions and writes the "init" line. `apply` runs
 * `act`, writes that step's line, then lets `phasesAfter` write one line per phase and a single
 * "end". `play` runs the same action and phases but writes nothing. `stateLine` turns hospital and
 * hand state into the JSON line.
 */
#include "sim/Replay.hpp"

#include <iterator>
#include <limits>
#include <ostream>

#include "sim/JsonText.hpp"
#include "velmora/Enum.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/TurnPhases.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelLoader.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace sim {
namespace {

using velmora::gl::Phases;

// A script coordinate the board's cells cannot hold is off the board: it must
// not wrap round onto a real cell.
bool cellCoordinate(long long value, int& cell) {
    // Values outside int's range are refused rather than narrowed, because narrowing could land on
    // a real cell: 4294967296 converts to 0 under modular conversion.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    cell = static_cast<int>(value);
    return true;
}

const char* flag(bool value) {
    return value ? "true" : "false";
}

}  // namespace

Replay::Replay(int size, const std::string& seed, std::ostream& out, const std::string& type, const LevelSetup& setup)
    : Replay(std::make_shared<velmora::gl::Hospital>(size, seed, type), nullptr, out, setup) {}

Replay::Replay(std::shared_ptr<velmora::gl::Hospital> hospitalIn, std::shared_ptr<velmora::gl::Tableau> tableauIn,
               std::ostream& out, const LevelSetup& setup)
    : hospital(std::move(hospitalIn)), tableau(std::move(tableauIn)), out(out) {
    // The hand is given the raw hospital pointer; the Replay's shared pointer keeps the hospital
    // alive for as long as the hand is used.
    if (!tableau) tableau = std::make_shared<velmora::gl::Tableau>(hospital.get());
    // A set-up replaces the default deal; with one, Tableau::init is not called here.
    if (setup) {
        setup(*hospital, *tableau);
    } else {
        tableau->init(velmora::gl::Tableau::DEFAULT_SIZE);
    }
    // Init runs only after the hand is laid out, then predictions are refreshed, so the "init"
    // line shows the queue's predicted state.
    hospital->init();
    hospital->getPatientQueue().updatePatientPredictions();
    out << stateLine("init", true) << '\n';
}

Replay::Replay(int size, const velmora::gl::levels::LevelFile& file, const std::string& path,
               const std::string& levelSeed, std::ostream& out)
    : Replay(size, levelSeed, out, velmora::gl::levels::levelTypeText(path),
             [&](velmora::gl::Hospital& hospital, velmora::gl::Tableau& tableau) {
                 // The target constructor has already given forcedTurnToWin its default of -1 by
                 // the time the set-up runs; the loader's value then overwrites it. `file` and
                 // `path` are taken by reference and used only during construction.
                 forcedTurnToWin =
                     velmora::gl::levels::LevelLoader::apply(file, path, hospital, tableau).forcedTurnToWin;
             }) {
    // After each action the hospital reports, the callback hands TurnPhases the forced-win turn.
    // That turn is copied when the callback is connected, after the loader has set it.
    forcedWin = hospital->onActionPerformed.connect(
        [model = hospital.get(), turn = forcedTurnToWin] { velmora::gl::TurnPhases(*model).actionTaken(turn); });
}

bool Replay::act(const ReplayCommand& command) {
    using Kind = ReplayCommand::Kind;
    int x = 0;
    int y = 0;
    // Both coordinates are checked for every kind. Cure, draw and pass leave them at 0, so they
    // always pass.
    if (!cellCoordinate(command.x, x) || !cellCoordinate(command.y, y)) return false;
    switch (command.kind) {
        case Kind::BUILD: {
            const auto& hand = tableau->getHand();
            // The check is done in long long before the cast, so a negative or huge index is
            // refused instead of wrapping to a valid slot.
            if (command.index < 0 || command.index >= static_cast<long long>(hand.size())) return false;
            auto room = hand[static_cast<std::size_t>(command.index)];
            // Only a Ward is touched; any other room kind is placed as it stands in the hand.
            if (auto* ward = dynamic_cast<velmora::gl::rooms::Ward*>(room.get())) ward->setDefaultValues();
            if (!hospital->placeRoom(x, y, room)) return false;
            // A room leaves the hand only once placement succeeded; a refused build keeps it in
            // the hand.
            tableau->removeRoom(room);
            return true;
        }
        case Kind::HALLWAY:
            return hospital->placeHallway(command.horizontal, x, y);
        case Kind::CURE: {
            const auto& queue = hospital->getPatientQueue().getPatients();
            if (command.index < 0 || command.index >= static_cast<long long>(queue.size())) return false;
            // Held here: the cured patient leaves the queue inside its own action.
            const auto patient = *std::next(queue.begin(), static_cast<long>(command.index));
            return patient->cureAction();
        }
        case Kind::DRAW:
            return tableau->fillTableauRandom();
        case Kind::PASS:
            return hospital->passAction();
    }
    // Reached only for a kind value outside the enum's five cases.
    return false;
}

void Replay::apply(const ReplayCommand& command) {
    // A refused action still gets its line, with accepted false.
    const bool accepted = act(command);
    out << stateLine(command.text, accepted) << '\n';
    phasesAfter(accepted);
}

bool Replay::play(const ReplayCommand& command) {
    if (!act(command)) return false;
    // This calls finish with no callback, so phases run silently. `ended` is not touched either,
    // so a later `apply` can still write "end".
    velmora::gl::TurnPhases(*hospital).finish();
    return true;
}

void Replay::phasesAfter(bool accepted) {
    if (accepted) {
        // Phases run only after an accepted action, and each phase reached writes one "phase NAME"
        // line.
        velmora::gl::TurnPhases(*hospital).finish(
            [this](Phases phase) { out << stateLine("phase " + velmora::enumString(phase), true) << '\n'; });
    }
    // Checked after refused actions too. The flag keeps "end" to the first time GAMEOVER is seen,
    // however many steps follow.
    if (!ended && hospital->getPhase() == Phases::GAMEOVER) {
        ended = true;
        out << stateLine("end", true) << '\n';
    }
}

// The keys come in the order the header lists; the board fields sit between "won" and "queue".
std::string Replay::stateLine(const std::string& step, bool accepted) const {
    const auto& h = *hospital;
    std::string json = "{\"step\":";
    appendJsonString(json, step);
    json += ",\"accepted\":";
    json += flag(accepted);
    json += ",\"phase\":";
    appendJsonString(json, velmora::enumString(h.getPhase()));
    json += ",\"turn\":" + std::to_string(h.getTurnNumber());
    json += ",\"cured\":" + std::to_string(h.getCureCount());
    json += ",\"dead\":" + std::to_string(h.getDeathCount());
    json += ",\"over\":";
    json += flag(h.getEndCondition().gameOver());
    json += ",\"won\":";
    json += flag(h.getEndCondition().gameWon());

    appendBoardFields(json, h);

    json += ",\"queue\":";
    appendJsonArray(json, h.getPatientQueue().getPatients(), [](const auto& patient) {
        // Each waiting patient appears as its disease type's text, a colon, then its health; a
        // health of 3 gives "…:3".
        return velmora::enumString(patient->getDiseaseType()) + ":" + std::to_string(patient->getHealth());
    });
    json += ",\"hand\":";
    appendJsonArray(json, tableau->getHand(), [](const auto& room) { return room->toString(); });
    // The generator seeds of the queue and the hand let two transcripts be compared for identical
    // random draws.
    json += ",\"qseed\":" + std::to_string(h.getPatientQueue().getRandom().getSeed());
    json += ",\"tseed\":" + std::to_string(tableau->getRandom().getSeed());
    json += '}';
    return json;
}

}  // namespace sim
