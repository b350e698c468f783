// Every text the level loader takes is shown in the panel that shows it,
// with what stands below its text on screen: the message panel's hint above
// the "Skip Tutorial" button, the lobby card's buttons at the end of a level.
// Measured by the game's own text engine and font: a text whose layout is
// taller than its room is drawn smaller until it fits, one that fits is
// drawn at its own size, and none below the legible floor: one that does
// not fit there is cut with an ellipsis. The texts are the hardest the
// loader takes: the widest letters, characters the font lacks, tabs, a word
// longer than a line, prose up to the cap, as many line breaks as the panel
// has lines, control characters the text layout draws as boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "gui/level/LevelTestSupport.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "velmora/fit/FitRule.hpp"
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
    // Fits at the font's own size, and so is drawn at it; otherwise either.
    bool whole;
};

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string joined(const std::string& line, int count, const std::string& separator) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? separator : "") + line;
    return out;
}

const std::string PROSE = "Monsters queue outside the hospital until a ward of their colour has a free bed for them. ";

// The hardest texts the loader takes for a panel of `lines` lines.
std::vector<Text> hardestTexts(int lines, bool html) {
    const std::size_t cap = velmora::gl::levels::LevelFile::MAX_TEXT_LENGTH;
    const std::string row = "W WWWWWWWWWWWWWWWWWWW";
    std::vector<Text> texts = {
        {"a short text", "Drag the ward onto the space above the lobby.", true},
        {"as many short lines as the panel has", joined("A line of the panel.", lines, "\n"), true},
        {"566 characters of prose", repeat(PROSE, 7).substr(0, 566), true},
        {"832 characters of prose", repeat(PROSE, 10).substr(0, 832), false},
        {"1000 characters of prose", repeat(PROSE, 12).substr(0, cap), false},
        {"a 1000-letter word", std::string(cap, 'W'), false},
        {"lines of W joined by vertical tabs", joined(row, 40, "\x0B"), false},
        {"lines of W joined by form feeds", joined(row, 40, "\x0C"), false},
        {"lines of W joined by U+0085", joined(row, 40, "\xC2\x85"), false},
        {"as many full lines as the panel has", joined(row + row.substr(0, 12), lines, "\n"), false},
        {"1000 emoji", repeat("\xF0\x9F\x98\x80", cap), false},
        {"1000 wide CJK", repeat("\xE7\x97\x85", cap), false},
        {"1000 lone marks", repeat("\xE3\x80\xAE", cap), false},
        {"1000 tabs", std::string(cap, '\t'), false},
        {"1000 stray bytes", std::string(cap, '\x80'), false},
        {"line separators", joined(std::string(39, 'W'), lines, "\xE2\x80\xA8"), false},
    };
    if (html) {
        texts.push_back({"<br>", joined(std::string(30, 'W'), lines, "<br>"), false});
        texts.push_back({"bold words", joined("<u><b>" + std::string(20, 'W') + "</b></u>", lines, "<br>"), false});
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

// A field drawn at its format's own size: the text fits its room.
bool atOwnSize(const platform::display::TextField& field) {
    return field.format() == field.defaultTextFormat();
}

// Never drawn below the legible floor: a text that does not fit its room
// there is cut, and the text engine ends what it keeps in an ellipsis.
void expectLegible(const platform::display::TextField& field) {
    const double shown = field.format().size.value_or(0) * field.scaleY();
    EXPECT_GE(shown, velmora::fit::MIN_TEXT_SIZE - 1e-6);
    const double wrap = field.wordWrap() ? field.boxWidth() - 2 * platform::display::TextField::GUTTER : 0;
    const std::string laidOut =
        platform::text::PangoTextEngine::shared()->shownText(platform::text::PangoTextEngine::blockFor(field, wrap));
    const std::string ellipsis = "\xE2\x80\xA6";
    const bool endsInEllipsis = laidOut.size() >= ellipsis.size() &&
                                laidOut.compare(laidOut.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    EXPECT_EQ(field.isCut(), endsInEllipsis) << laidOut.substr(laidOut.size() > 80 ? laidOut.size() - 80 : 0);
    if (field.isCut()) {
        EXPECT_NEAR(shown, velmora::fit::MIN_TEXT_SIZE, 1e-6);
    }
}

TEST_F(TextRoomTest, EveryMessageTheLoaderTakesKeepsItsHintAboveTheSkipButton) {
    const auto& panel = PanelText::MESSAGE;
    for (const auto& t : hardestTexts(panel.maxLines, panel.html)) {
        SCOPED_TRACE(t.name);
        ASSERT_LE(PanelText::characterCount(t.text), 1000u);
        ASSERT_LE(PanelText::lineCount(t.text, panel), static_cast<std::size_t>(panel.maxLines));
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
        // Nothing else moves: the panel keeps its width and its corner.
        EXPECT_DOUBLE_EQ(popup.textField->width(), Level::MESSAGE_WIDTH);
        if (t.whole) {
            EXPECT_TRUE(atOwnSize(*popup.textField));
        }
        expectLegible(*popup.textField);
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
    for (const auto& t : hardestTexts(panel.maxLines, panel.html)) {
        SCOPED_TRACE(t.name);
        ASSERT_LE(PanelText::lineCount(t.text, panel), static_cast<std::size_t>(panel.maxLines));
        model.setDescription(t.text);
        auto card = std::make_shared<InfoCard>(game.get(), game->hospital->getGuiLobby(), [] {});
        ASSERT_EQ(card->buttons.size(), 2u);  // restart and skip: the card at its tallest
        EXPECT_LE(card->getHeight(), 2 * (HALF_HEIGHT - MARGIN))
            << "the text is " << card->textField->height() << " high";
        for (const auto& button : card->buttons) {
            EXPECT_LE(button->y() + button->height() / 2, card->getHeight() / 2);
        }
        if (t.whole) {
            EXPECT_TRUE(atOwnSize(*card->textField));
        }
        expectLegible(*card->textField);
    }
}

}  // namespace
