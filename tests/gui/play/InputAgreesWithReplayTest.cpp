// A whole random game played with the pointer passes through the same model
// states, phase by phase, as the command-line replay of the same actions
// (its transcript is kept in tests/data/replay).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/Enum.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

using platform::geom::Point;
using play_test::PlayStage;
using velmora::gl::Phases;
using velmora::gui::GuiPatient;
using velmora::gui::GuiRoom;
using velmora::gui::InfoCard;
using velmora::gui::scenes::Game;

namespace {

std::string dataPath(const std::string& name) {
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/data/replay/" + name;
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string flag(bool b) {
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

// The model's state in the transcript's words, from "phase" to "hand".
std::string state(Game& game) {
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

// The transcript line's state, the same span.
std::string expectedState(const std::string& line) {
    const auto from = line.find("\"phase\"");
    const auto to = line.find(",\"qseed\"");
    return line.substr(from, to - from);
}

class InputAgreesWithReplayTest : public testing::Test {
protected:
    Point scenePoint(const platform::display::DisplayObject& view) {
        Point p(view.x(), view.y());
        for (auto* parent = view.parent(); parent && parent != game.get(); parent = parent->parent()) {
            p.x += parent->x();
            p.y += parent->y();
        }
        return p;
    }
    static Point cell(int x, int y) { return Point(-152.5 + (x - 2) * 175.0, (y - 2) * 175.0); }
    static Point edge(bool horizontal, int x, int y) {
        return horizontal ? Point(-152.5 + (x - 2) * 175.0, (y - 2.5) * 175.0)
                          : Point(-152.5 + (x - 2.5) * 175.0, (y - 2) * 175.0);
    }
    void drag(const Point& from, const Point& to) {
        stage.press(from.x, from.y);
        stage.move(to.x, to.y);
        stage.release(to.x, to.y);
    }

    // One line of the script, played by pointer.
    void play(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        auto& model = *game->hospital->getObject();
        if (verb == "hallway") {
            std::string dir;
            int x = 0, y = 0;
            in >> dir >> x >> y;
            drag(Point(355, 215), edge(dir == "h", x, y));
        } else if (verb == "build") {
            int index = 0, x = 0, y = 0;
            in >> index >> x >> y;
            const auto room = game->tableau->getObject()->getHand().at(static_cast<std::size_t>(index));
            std::shared_ptr<GuiRoom> view;
            for (const auto& child : game->tableau->children())
                if (auto v = std::dynamic_pointer_cast<GuiRoom>(child); v && v->getObject() == room) view = v;
            ASSERT_TRUE(view) << line;
            drag(scenePoint(*view), cell(x, y));
            if (auto confirmation = std::dynamic_pointer_cast<velmora::gui::Confirmation>(game->modalObject)) {
                platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
                confirmation->confirmButton->dispatchEvent(click);
            }
        } else if (verb == "cure") {
            int index = 0;
            in >> index;
            const auto& queue = model.getPatientQueue().getPatients();
            ASSERT_LT(index, static_cast<int>(queue.size())) << line;
            const auto patient = *std::next(queue.begin(), index);
            std::shared_ptr<GuiPatient> view;
            for (const auto& child : game->hospital->getGuiPatientQueue()->children())
                if (auto v = std::dynamic_pointer_cast<GuiPatient>(child); v && v->getObject() == patient) view = v;
            ASSERT_TRUE(view) << line;
            drag(Point(355, 120), scenePoint(*view));
        } else if (verb == "draw") {
            stage.click(355, 310);
        } else if (verb == "pass") {
            game->passTurn();
        }
    }

    PlayStage stage;
    std::shared_ptr<Game> game;
};

TEST_F(InputAgreesWithReplayTest, AWholeRandomGameByPointerFollowsTheReplay) {
    const auto transcript = lines(dataPath("random_QWERTYUI.jsonl"));
    const auto script = lines(dataPath("random.txt"));
    ASSERT_FALSE(transcript.empty());
    velmora::external::Storage::getData(
        velmora::gui::scenes::RandomSeedRecord::RECORD)[velmora::gui::scenes::RandomSeedRecord::FIELD] = "QWERTYUI";
    game = Game::create(stage.manager.get());
    stage.manager->addScene(velmora::gui::SceneNames::GAME, game);
    stage.manager->setCurrentScene(velmora::gui::SceneNames::GAME);
    stage.seconds(0.5);
    std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
    stage.seconds(0.5);

    std::size_t at = 0;
    ASSERT_NE(transcript[at].find("\"step\":\"init\""), std::string::npos);
    EXPECT_EQ(state(*game), expectedState(transcript[at++]));
    for (const auto& line : script) {
        if (line.empty() || line[0] == '#') continue;
        if (at >= transcript.size()) break;
        if (game->modalObject) std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
        play(line);
        ASSERT_NE(transcript[at].find("\"step\":\"" + line + "\""), std::string::npos) << transcript[at];
        EXPECT_EQ(state(*game), expectedState(transcript[at++])) << line;
        // The phases, one frame at a time, each compared once it has run.
        while (at < transcript.size() && transcript[at].find("\"step\":\"phase ") != std::string::npos) {
            const auto before = game->hospital->getObject()->getPhase();
            for (int i = 0; i < 60 && game->hospital->getObject()->getPhase() == before; ++i) stage.frames(1);
            EXPECT_EQ(state(*game), expectedState(transcript[at])) << transcript[at];
            ++at;
        }
        while (game->phasing) stage.frames(1);
        if (at < transcript.size() && transcript[at].find("\"step\":\"end\"") != std::string::npos) {
            EXPECT_EQ(state(*game), expectedState(transcript[at++]));
        }
    }
    EXPECT_EQ(at, transcript.size());
}

}  // namespace
