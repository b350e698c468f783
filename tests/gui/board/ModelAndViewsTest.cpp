/*
 * Replays golden game scripts with the GUI views attached and requires the text log to match the
 * stored .jsonl exactly. play builds the board, hand and phase view and drives each command
 * through act. It logs a state line after each command and each phase, and calls refresh after
 * each one. refresh updates the views, lets time run for one phase period and records every
 * patient view it finds in seen as a weak pointer. After each phase, checkAgreement compares the
 * views with the model. At the end, any patient view still alive must sit under the board.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "TestData.hpp"
#include "gui/board/BoardFixture.hpp"
#include "sim/Replay.hpp"
#include "sim/ReplayCommand.hpp"
#include "velmora/Enum.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/TurnPhases.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiTableau.hpp"
#include "velmora/gui/RoomPatientIterator.hpp"

namespace {

using velmora::gl::Phases;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiHospital;
using velmora::gui::GuiPatient;
using velmora::gui::GuiRoom;
using velmora::gui::GuiTableau;

// Script and expected-log files live under the replay data folder.
std::string dataPath(const std::string& name) {
    return test_data::dataPath("replay/" + name);
}

using test_data::readFile;

// A golden game played as the play scene plays it: the board and the hand
// built in the scene's order, every action through the views where the
// scene goes through them, a phase one period after the last, and the board
// refreshed after each action and phase.
class ModelAndViews : public game_test::BoardFixture {
protected:
    void play(const std::string& script, const std::string& seed) {
        std::vector<sim::ReplayCommand> commands;
        std::string error;
        // A parse failure stops this test and prints the parser's message.
        ASSERT_TRUE(sim::ReplayCommand::parseScript(readFile(dataPath(script + ".txt")), commands, error)) << error;

        // The click handlers do nothing, because the script, not the pointer, drives every action.
        board = std::make_shared<GuiHospital>(
            seed, "SIM", [](const std::shared_ptr<GuiPatient>&, platform::events::MouseEvent&) {}, 5, group);
        board->setX(-152.5);
        stage.scene->addChild(board);
        hand = std::make_shared<GuiTableau>(
            board->getObject().get(), board.get(),
            [](const std::shared_ptr<GuiRoom>&, platform::events::MouseEvent&) {}, group);
        hand->setX(460);
        hand->setY(-390);
        stage.scene->addChild(hand);
        std::ostringstream out;
        sim::Replay replay(board->getObject(), hand->getObject(), out);
        board->addInitialRooms([](const std::shared_ptr<GuiRoom>&, platform::events::MouseEvent&) {});
        board->draw(true);
        auto phases = std::make_shared<velmora::gui::GuiPhases>(board->getObject().get());
        stage.scene->addChild(phases);
        // The board is refreshed once before any command, as it would be before the first player
        // action.
        refresh(*phases);

        auto& hospital = *board->getObject();
        bool ended = false;
        for (const auto& command : commands) {
            const bool accepted = act(replay, command);
            out << replay.stateLine(command.text, accepted) << '\n';
            refresh(*phases);
            if (accepted) {
                // Only an accepted command advances the turn. Each phase it passes through is
                // logged, refreshed and checked.
                velmora::gl::TurnPhases(hospital).finish([&](Phases phase) {
                    out << replay.stateLine("phase " + velmora::enumString(phase), true) << '\n';
                    refresh(*phases);
                    checkAgreement("after " + command.text + " " + velmora::enumString(phase));
                });
            }
            // The flag logs the "end" line only once, even if more commands follow the game over.
            if (!ended && hospital.getPhase() == Phases::GAMEOVER) {
                ended = true;
                out << replay.stateLine("end", true) << '\n';
                refresh(*phases);
            }
        }
        EXPECT_EQ(out.str(), readFile(dataPath(script + ".jsonl"))) << script;

        // Every effect over: no patient view is left on the board, and every
        // view that left the board (and every discarded hand room) is gone,
        // so no tween can run on it.
        advance(5 * GuiHospital::getPhasePeriod(), 1.0 / 30);
        for (const auto& child : board->children()) EXPECT_FALSE(dynamic_cast<GuiPatient*>(child.get()));
        collectViews();
        // Entries whose view has been freed are skipped. A live view must still have the board as
        // an ancestor.
        for (const auto& [raw, weak] : seen) {
            auto view = weak.lock();
            if (!view) continue;
            EXPECT_TRUE(shown(*view)) << "a view off the board is still alive";
        }
    }

    // A build goes through the hand's GuiRoom view and board->placeRoom, and a hallway through
    // placeHallway. Every other command goes to replay.act. The return value is whether the
    // command was accepted.
    bool act(sim::Replay& replay, const sim::ReplayCommand& command) {
        using Kind = sim::ReplayCommand::Kind;
        auto& tableau = *hand->getObject();
        if (command.kind == Kind::BUILD) {
            const auto& rooms = tableau.getHand();
            // A negative or too-large index is rejected before the cast to size_t, where a
            // negative value would wrap.
            if (command.index < 0 || command.index >= static_cast<long long>(rooms.size())) return false;
            const auto room = rooms[static_cast<std::size_t>(command.index)];
            std::shared_ptr<GuiRoom> view;
            for (const auto& child : hand->children()) {
                auto v = std::dynamic_pointer_cast<GuiRoom>(child);
                // If several views show the same room, the last one found is used.
                if (v && v->getObject() == room) view = v;
            }
            EXPECT_TRUE(view);
            if (!view) return false;
            if (auto* ward = dynamic_cast<Ward*>(room.get())) ward->setDefaultValues();
            // A failed placement still lays the hand out again, so the view goes back to its slot.
            if (!board->placeRoom(static_cast<int>(command.x), static_cast<int>(command.y), view)) {
                hand->setHandPositions();
                return false;
            }
            tableau.removeRoom(room);
            hand->setHandPositions();
            return true;
        }
        if (command.kind == Kind::HALLWAY)
            return board->placeHallway(command.horizontal, static_cast<int>(command.x), static_cast<int>(command.y));
        return replay.act(command);
    }

    void refresh(velmora::gui::GuiPhases& phases) {
        board->updateGui();
        phases.update();
        // The next phase comes one period later; let the walks end.
        advance(GuiHospital::getPhasePeriod() + 1.0 / 30, 1.0 / 30);
        collectViews();
    }

    bool shown(const platform::display::DisplayObject& view) const {
        // The walk starts at the parent, so the board itself counts as not shown. A view with no
        // parent also gives false.
        for (auto* at = view.parent(); at; at = at->parent()) {
            if (at == board.get()) return true;
        }
        return false;
    }

    void collectViews() { collect(*board); }
    // The walk goes depth first through every nested container. Patient views are keyed by address
    // and held weakly, so seen never keeps a view alive.
    void collect(const platform::display::DisplayObjectContainer& container) {
        for (const auto& child : container.children()) {
            if (auto view = std::dynamic_pointer_cast<GuiPatient>(child)) seen[view.get()] = view;
            if (auto inner = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
                collect(*inner);
        }
    }

    void checkAgreement(const std::string& where) {
        auto& hospital = *board->getObject();
        // Each ward's views hold exactly its patients, in the order they came.
        for (const auto& view : board->getRooms()) {
            auto ward = std::dynamic_pointer_cast<Ward>(view->getObject());
            if (!ward) continue;
            std::vector<std::shared_ptr<velmora::gl::Patient>> inView, inModel;
            for (auto it = view->guiPatientIterator(); it.hasNext();) inView.push_back(it.next()->getObject());
            // Inserting at the front reverses getPatients, so a ward view must list its patients
            // in reverse model order.
            for (const auto& p : ward->getPatients()) inModel.insert(inModel.begin(), p);
            EXPECT_EQ(inView, inModel) << where << " ward " << ward->toString();
        }
        // The queue view holds the queue, front to back.
        std::vector<std::shared_ptr<velmora::gl::Patient>> inQueue;
        // Passing true makes the iterator go front first, the same order as the model queue.
        for (auto it = board->getGuiPatientQueue()->guiPatientIterator(true); it.hasNext();)
            inQueue.push_back(it.next()->getObject());
        const auto& model = hospital.getPatientQueue().getPatients();
        EXPECT_EQ(inQueue, std::vector<std::shared_ptr<velmora::gl::Patient>>(model.begin(), model.end())) << where;
        // On the board itself only views of cured or dead patients, on their way out.
        for (const auto& child : board->children()) {
            if (auto view = std::dynamic_pointer_cast<GuiPatient>(child)) {
                const auto& p = view->getObject();
                EXPECT_TRUE(p->isCured() || p->isDead()) << where;
            }
        }
    }

    std::shared_ptr<GuiHospital> board;
    std::shared_ptr<GuiTableau> hand;
    std::map<const GuiPatient*, std::weak_ptr<GuiPatient>> seen;
};

// Each golden test passes a script's base name and a seed string, and the seed goes to the
// GuiHospital constructor.
TEST_F(ModelAndViews, TheWonGoldenGameIsUnchangedWithTheViewsAttached) {
    play("won_game", "oscar");
}

TEST_F(ModelAndViews, TheCuresGoldenGameIsUnchangedWithTheViewsAttached) {
    play("cures", "alpha");
}

TEST_F(ModelAndViews, TheBoostersGoldenGameIsUnchangedWithTheViewsAttached) {
    play("boosters", "delta");
}

}  // namespace
