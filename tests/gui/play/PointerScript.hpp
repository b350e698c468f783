#pragma once

// Script commands of the command-line replay ("build 2 1 3", "hallway h 2 4",
// "cure 0", "draw", "pass") played on a play or level scene by pointer, as a
// player would, and the model's state in the replay transcript's words.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/Enum.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"

namespace play_test {

namespace detail {

inline std::string flag(bool b) {
    return b ? "true" : "false";
}

template <typename List, typename Text>
std::string array(const List& list, Text text) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : list) {
        if (!first) out += ",";
        first = false;
        out += "\"" + text(item) + "\"";
    }
    return out + "]";
}

}  // namespace detail

// The model's state in the transcript's words, from "phase" to "hand".
inline std::string modelState(velmora::gui::scenes::Game& game) {
    using detail::array;
    using detail::flag;
    const auto& h = *game.hospital->getObject();
    const int size = h.getSize();
    std::string json = "\"phase\":\"" + std::string(velmora::enumString(h.getPhase())) + "\"";
    json += ",\"turn\":" + std::to_string(h.getTurnNumber());
    json += ",\"cured\":" + std::to_string(h.getCureCount());
    json += ",\"dead\":" + std::to_string(h.getDeathCount());
    json += ",\"over\":" + flag(h.getEndCondition().gameOver());
    json += ",\"won\":" + flag(h.getEndCondition().gameWon());
    std::vector<std::string> cells;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) cells.push_back(h.getRoom(x, y) ? h.getRoom(x, y)->toString() : ".");
    json += ",\"grid\":" + array(cells, [](const std::string& s) { return s; });
    std::string horizontal, vertical;
    for (int y = 0; y <= size; ++y)
        for (int x = 0; x < size; ++x) horizontal += h.getHorizontalEdges()[x][y].isHallway ? '1' : '0';
    for (int y = 0; y < size; ++y)
        for (int x = 0; x <= size; ++x) vertical += h.getVerticalEdges()[x][y].isHallway ? '1' : '0';
    json += ",\"h\":\"" + horizontal + "\",\"v\":\"" + vertical + "\"";
    json += ",\"queue\":" + array(h.getPatientQueue().getPatients(), [](const auto& p) {
                return std::string(velmora::enumString(p->getDiseaseType())) + ":" + std::to_string(p->getHealth());
            });
    json +=
        ",\"hand\":" + array(game.tableau->getObject()->getHand(), [](const auto& room) { return room->toString(); });
    return json;
}

// A transcript line's state, the same span as modelState gives.
inline std::string transcriptState(const std::string& line) {
    const auto from = line.find("\"phase\"");
    const auto to = line.find(",\"qseed\"");
    return line.substr(from, to - from);
}

// Plays script commands on the scene by pointer gestures: rooms dragged from
// the hand to their cell, hallways from the hallway icon to their edge, the
// cure icon onto a queued patient, a click on the draw button.
class PointerScript {
public:
    PointerScript(PlayStage& stage, velmora::gui::scenes::Game& game) : stage(stage), game(game) {}

    void play(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        auto& model = *game.hospital->getObject();
        if (verb == "hallway") {
            std::string dir;
            int x = 0, y = 0;
            in >> dir >> x >> y;
            drag(HALLWAY_ICON, edge(dir == "h", x, y));
        } else if (verb == "build") {
            int index = 0, x = 0, y = 0;
            in >> index >> x >> y;
            const auto& hand = game.tableau->getObject()->getHand();
            ASSERT_LT(index, static_cast<int>(hand.size())) << line;
            const auto room = hand.at(static_cast<std::size_t>(index));
            std::shared_ptr<velmora::gui::GuiRoom> view;
            for (const auto& child : game.tableau->children())
                if (auto v = std::dynamic_pointer_cast<velmora::gui::GuiRoom>(child); v && v->getObject() == room)
                    view = v;
            ASSERT_TRUE(view) << line;
            drag(scenePoint(*view), cell(x, y));
            // Building over a room asks first.
            if (auto confirmation = std::dynamic_pointer_cast<velmora::gui::Confirmation>(game.modalObject)) {
                platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
                confirmation->confirmButton->dispatchEvent(click);
            }
        } else if (verb == "cure") {
            int index = 0;
            in >> index;
            const auto& queue = model.getPatientQueue().getPatients();
            ASSERT_LT(index, static_cast<int>(queue.size())) << line;
            const auto patient = *std::next(queue.begin(), index);
            std::shared_ptr<velmora::gui::GuiPatient> view;
            for (const auto& child : game.hospital->getGuiPatientQueue()->children())
                if (auto v = std::dynamic_pointer_cast<velmora::gui::GuiPatient>(child); v && v->getObject() == patient)
                    view = v;
            ASSERT_TRUE(view) << line;
            drag(CURE_ICON, scenePoint(*view));
        } else if (verb == "draw") {
            stage.click(DRAW_BUTTON.x, DRAW_BUTTON.y);
        } else if (verb == "pass") {
            game.passTurn();
        } else {
            ADD_FAILURE() << "not a script command: " << line;
        }
    }

    // Plays transcript[at]'s command and checks the model against that line
    // and against each phase line that follows, frame by frame as the phases
    // run; `at` moves past them, and past "end" when the game ends there.
    void follow(const std::string& line, const std::vector<std::string>& transcript, std::size_t& at) {
        ASSERT_LT(at, transcript.size()) << line;
        play(line);
        ASSERT_NE(transcript[at].find("\"step\":\"" + line + "\""), std::string::npos) << transcript[at];
        EXPECT_EQ(modelState(game), transcriptState(transcript[at++])) << line;
        while (at < transcript.size() && transcript[at].find("\"step\":\"phase ") != std::string::npos) {
            const auto before = game.hospital->getObject()->getPhase();
            for (int i = 0; i < 60 && game.hospital->getObject()->getPhase() == before; ++i) stage.frames(1);
            EXPECT_EQ(modelState(game), transcriptState(transcript[at])) << transcript[at];
            ++at;
        }
        while (game.phasing) stage.frames(1);
        if (at < transcript.size() && transcript[at].find("\"step\":\"end\"") != std::string::npos) {
            EXPECT_EQ(modelState(game), transcriptState(transcript[at++]));
        }
    }

    // A view's place in the scene's coordinates (the design area's centre
    // is the origin).
    platform::geom::Point scenePoint(const platform::display::DisplayObject& view) const {
        platform::geom::Point p(view.x(), view.y());
        for (auto* parent = view.parent(); parent && parent != &game; parent = parent->parent()) {
            p.x += parent->x();
            p.y += parent->y();
        }
        return p;
    }

private:
    // The icons of the side panel, where the scene lays them out.
    static inline const platform::geom::Point HALLWAY_ICON{355, 215};
    static inline const platform::geom::Point CURE_ICON{355, 120};
    static inline const platform::geom::Point DRAW_BUTTON{355, 310};

    platform::geom::Point boardOrigin() const { return platform::geom::Point(game.hospital->x(), game.hospital->y()); }
    platform::geom::Point cell(int x, int y) const {
        const auto centre = game.hospital->cellCentre(x, y);
        return platform::geom::Point(boardOrigin().x + centre.x, boardOrigin().y + centre.y);
    }
    // A hallway's middle: along the top edge of cell (x, y) when horizontal,
    // along its left edge otherwise.
    platform::geom::Point edge(bool horizontal, int x, int y) const {
        const auto& board = *game.hospital;
        const double half = velmora::gui::GuiHospital::CELL / 2;
        return horizontal ? platform::geom::Point(boardOrigin().x + board.cellLeft(x) + half,
                                                  boardOrigin().y + board.cellTop(y))
                          : platform::geom::Point(boardOrigin().x + board.cellLeft(x),
                                                  boardOrigin().y + board.cellTop(y) + half);
    }
    void drag(const platform::geom::Point& from, const platform::geom::Point& to) {
        stage.press(from.x, from.y);
        stage.move(to.x, to.y);
        stage.release(to.x, to.y);
    }

    PlayStage& stage;
    velmora::gui::scenes::Game& game;
};

}  // namespace play_test
