// Every text the level loader takes fits the panel that shows it, with what
// stands below its text on screen: the message panel's hint above the "Skip
// Tutorial" button, the lobby card's buttons at the end of a level. The
// texts are the hardest the loader's bound lets through: the widest letters,
// characters the font lacks, tabs, a short word before a long one on every
// line, a word longer than a line, every kind of line break.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "gui/level/LevelTestSupport.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/PanelText.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/scenes/Level.hpp"

namespace {

namespace fs = std::filesystem;
using velmora::gl::levels::PanelText;
using velmora::gui::InfoCard;
using velmora::gui::scenes::Level;

constexpr double HALF_HEIGHT = 450;
// What the panels keep clear of the screen's edge.
constexpr double MARGIN = 5;

struct Text {
    std::string name;
    std::string text;  // as the panel gets it
};

// The hardest texts the bound lets through for a panel: as many of the
// piece as the bound allows, each close to the most lines the panel shows.
std::vector<Text> hardestTexts(const PanelText::Panel& panel) {
    const auto most = [&](const std::string& piece, const std::string& separator = "") {
        std::string text;
        for (;;) {
            const std::string longer = text + (text.empty() ? "" : separator) + piece;
            if (PanelText::lineBound(longer, panel) > panel.maxLines) return text;
            text = longer;
        }
    };
    // As many 'W' (the widest letter) as one line holds by the bound.
    std::string line;
    while (PanelText::lineBound(line + "W", panel) == 1) line += "W";
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::string mark = "\xE3\x80\xAE";  // U+302E: a box after a dotted circle
    std::vector<Text> texts = {
        {"full lines of W", most(line, "\n")},
        {"one word of W", most("W")},
        // "m" and the next word do not fit one line: every word takes two.
        {"a short word before a long one", most("m " + line + " ")},
        {"emoji", most(emoji)},
        {"lone marks", most(mark)},
        {"tabs", most("\t")},
        {"stray bytes", most("\x80")},
        {"carriage returns", most(line, "\r\n")},
        {"line separators", most(line, "\xE2\x80\xA8")},
    };
    if (panel.html) {
        texts.push_back({"<br>", most(line, "<br>")});
        texts.push_back({"paragraphs", most("<p>" + line + "</p>")});
        texts.push_back({"&#10;", most(line, "&#10;")});
        texts.push_back({"bold words", most("<u><b>" + line + "</b></u>", "<br>")});
    }
    return texts;
}

// A tutorial whose first turn shows `text` first, then one more message, so
// the first carries the hint.
std::string tutorialWith(const std::string& text) {
    return "<tutorial>\n"
           "  <rooms><ward x=\"3\" y=\"2\">red</ward></rooms>\n"
           "  <tableau><handSize>3</handSize><force><ward>red</ward></force></tableau>\n"
           "  <tutorialTurn>\n"
           "    <message><![CDATA[" +
           text +
           "]]></message>\n"
           "    <message>The next message.</message>\n"
           "    <action type=\"draw\"/>\n"
           "  </tutorialTurn>\n"
           "</tutorial>\n";
}

class TextRoomTest : public testing::Test {
protected:
    TextRoomTest() : root(fs::temp_directory_path() / ("quillory-text-room-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "levels" / "tall");
    }
    ~TextRoomTest() override { fs::remove_all(root); }

    // The level's first message as the game shows it; null (with a failure)
    // when the level does not load.
    std::shared_ptr<Level> show(const std::string& text) {
        const std::string path = "levels/tall/tutorial_tall.xml";
        std::ofstream(root / path, std::ios::binary) << tutorialWith(text);
        auto result = Level::createFrom(stage.manager.get(), path, nullptr, assets);
        if (auto* error = std::get_if<std::string>(&result)) {
            ADD_FAILURE() << *error;
            return nullptr;
        }
        auto level = std::dynamic_pointer_cast<Level>(std::get<std::shared_ptr<velmora::gui::Scene>>(result));
        if (stage.manager->currentScene == velmora::gui::SceneNames::LEVEL) {
            stage.manager->addScene(
                velmora::gui::SceneNames::GAME,
                std::make_shared<game_test::PlaceholderScene>(stage.manager.get(), velmora::gui::SceneNames::GAME));
            stage.manager->setCurrentScene(velmora::gui::SceneNames::GAME);
        }
        stage.manager->addScene(velmora::gui::SceneNames::LEVEL, level);
        stage.manager->setCurrentScene(velmora::gui::SceneNames::LEVEL);
        stage.seconds(0.5);
        // The lobby card opens at the start; the message stands behind it.
        stage.closeCard(*level);
        stage.seconds(1);
        return level;
    }

    fs::path root;
    platform::assets::AssetLibrary assets{root};
    level_test::LevelStage stage;
};

TEST_F(TextRoomTest, EveryMessageTheLoaderTakesKeepsItsHintAboveTheSkipButton) {
    const auto& panel = PanelText::MESSAGE;
    // The bound's room is the panel's: the message field wraps at its width.
    auto probe = show("x");
    ASSERT_TRUE(probe);
    const auto& field = *probe->tutorialPopup->textField;
    EXPECT_DOUBLE_EQ(panel.wrapWidth, field.boxWidth() - 2 * platform::display::TextField::GUTTER);
    for (const auto& t : hardestTexts(panel)) {
        SCOPED_TRACE(t.name);
        const int bound = PanelText::lineBound(t.text, panel);
        ASSERT_LE(bound, panel.maxLines);
        // Close to the limit: the case tests the room, not a short text.
        EXPECT_GE(bound, panel.maxLines - 3);
        ASSERT_LE(PanelText::characterCount(t.text), 1000u);
        auto level = show(t.text);
        ASSERT_TRUE(level);
        auto& popup = *level->tutorialPopup;
        ASSERT_EQ(popup.dismissText->text(), Level::CONTINUE_HINT);
        ASSERT_TRUE(popup.visible() && popup.dismissText->visible());
        const auto& skip = *level->getSkipButton();
        const double skipTop = skip.y() - skip.height() / 2;
        const double top = popup.y() - popup.getHeight() / 2;
        const double bottom = popup.y() + popup.getHeight() / 2;
        const double hintBottom = popup.y() + popup.dismissText->y() + popup.dismissText->height();
        EXPECT_GE(top, -HALF_HEIGHT);
        EXPECT_LE(hintBottom, bottom);
        EXPECT_LE(bottom, skipTop - MARGIN) << "the text is " << popup.textField->height() << " high";
    }
}

TEST(TextRoomCardTest, EveryDescriptionTheLoaderTakesKeepsTheEndCardOnTheScreen) {
    const auto& panel = PanelText::DESCRIPTION;
    play_test::PlayStage play;
    auto game = play.start<play_test::FixedLevelGame>();
    std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
    auto& model = *game->hospital->getObject();
    ASSERT_TRUE(model.passAction());
    model.getEndCondition().setNumPatsToKill(0);
    play.seconds(2);
    ASSERT_EQ(model.getPhase(), velmora::gl::Phases::GAMEOVER);
    for (const auto& t : hardestTexts(panel)) {
        SCOPED_TRACE(t.name);
        const int bound = PanelText::lineBound(t.text, panel);
        ASSERT_LE(bound, panel.maxLines);
        EXPECT_GE(bound, panel.maxLines - 3);
        model.setDescription(t.text);
        auto card = std::make_shared<InfoCard>(game.get(), game->hospital->getGuiLobby(), [] {});
        EXPECT_DOUBLE_EQ(panel.wrapWidth, card->textField->boxWidth() - 2 * platform::display::TextField::GUTTER);
        ASSERT_EQ(card->buttons.size(), 2u);  // restart and skip: the card at its tallest
        EXPECT_LE(card->getHeight(), 2 * (HALF_HEIGHT - MARGIN))
            << "the text is " << card->textField->height() << " high";
        for (const auto& button : card->buttons) {
            EXPECT_LE(button->y() + button->height() / 2, card->getHeight() / 2);
        }
    }
}

}  // namespace
