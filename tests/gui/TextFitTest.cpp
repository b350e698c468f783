// Every text the game fits to a room is drawn at the largest size at which
// it fits there (within one step of the search), measured against a fresh
// text field laid out at that size and one step larger: the tutorial
// message, the lobby card's description, the map's labels at the screen's
// edges and beside the random-mode arrow, and a name in the tutorial list.
// A map label at an edge is moved inward before it is made smaller, its
// pointer still at its icon; nothing is drawn below the legible floor, and
// what does not fit there is cut with an ellipsis by the text engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "TestData.hpp"
#include "gui/WidgetTestSupport.hpp"
#include "gui/level/LevelTestSupport.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "velmora/fit/FitRule.hpp"
#include "velmora/fit/MapLabel.hpp"
#include "velmora/fit/PlainText.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/Level.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/TutorialSelect.hpp"

namespace {

namespace fs = std::filesystem;
using platform::display::PathSegment;
using platform::display::TextField;
using velmora::fit::FIT_STEP;
using velmora::fit::MapLabel;
using velmora::fit::MIN_TEXT_SIZE;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;
using velmora::gui::scenes::LevelSelect;
using velmora::gui::scenes::TutorialSelect;

constexpr double HALF_WIDTH = 600;
constexpr double HALF_HEIGHT = 450;
// What a panel keeps clear of the screen's edge and of the skip button; a
// label's bubble around its text.
constexpr double MARGIN = 5;
constexpr double BUBBLE = 5;
constexpr double ICON = 70;
constexpr double EPSILON = 1e-6;
const std::string ELLIPSIS = "\xE2\x80\xA6";

const std::string FUNDAMENTAL1 = "levels/intro/tutorial_fundamental-1.xml";
const std::string RANDOM_MODE_LABEL = "Unlock random mode";

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

const std::string PROSE = "Monsters queue outside the hospital until a ward of their colour has a free bed for them. ";

// A fresh field showing what `shown` shows, at `size`: the plain layout a
// fit is judged by.
std::shared_ptr<TextField> freshAt(const TextField& shown, double size) {
    auto field = std::make_shared<TextField>();
    field->setEmbedFonts(shown.embedFonts());
    field->setAutoSize(shown.autoSize());
    field->setWordWrap(shown.wordWrap());
    if (shown.wordWrap()) field->setWidth(shown.boxWidth());
    field->setDefaultTextFormat(shown.defaultTextFormat());
    if (shown.isHtml()) {
        field->setHtmlText(shown.htmlText());
    } else {
        field->setText(shown.text());
    }
    platform::display::TextFormat format;
    format.size = size;
    field->setTextFormat(format);
    field->setScaleX(shown.scaleX());
    field->setScaleY(shown.scaleY());
    return field;
}

double sizeOf(const TextField& field) {
    return field.format().size.value_or(0);
}

// The text as the text engine lays the field out, its ellipsis included.
std::string shownText(const TextField& field) {
    const double wrap = field.wordWrap() ? field.boxWidth() - 2 * TextField::GUTTER : 0;
    return platform::text::PangoTextEngine::shared()->shownText(platform::text::PangoTextEngine::blockFor(field, wrap));
}

bool endsInEllipsis(const std::string& text) {
    return text.size() >= ELLIPSIS.size() &&
           text.compare(text.size() - ELLIPSIS.size(), ELLIPSIS.size(), ELLIPSIS) == 0;
}

// The map of a level set, read from `text`, in a scene manager on a fresh
// stage.
class ShownMap {
public:
    explicit ShownMap(const std::string& set) : text(set) {
        LevelSelect::levelSetSource = [this] { return std::optional<std::string>(text); };
        manager = std::make_shared<SceneManager>();
        stage.driver.stage().addChild(manager);
    }
    ~ShownMap() { LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset; }
    ShownMap(const ShownMap&) = delete;
    ShownMap& operator=(const ShownMap&) = delete;

    std::shared_ptr<LevelSelect> map() {
        return std::dynamic_pointer_cast<LevelSelect>(manager->getScene(SceneNames::LEVELSELECT));
    }
    // The map's label showing `shown`, and the bubble drawn under it.
    std::shared_ptr<TextField> label(const std::string& shown) {
        const auto& layer = *map()->levelsSprite;
        for (int i = 1; i < layer.numChildren(); ++i) {
            auto field = std::dynamic_pointer_cast<TextField>(layer.getChildAt(i));
            if (field && field->text() == shown) return field;
        }
        ADD_FAILURE() << "no label shows " << shown;
        return nullptr;
    }
    std::shared_ptr<platform::display::DisplayObject> bubbleOf(const std::shared_ptr<TextField>& field) {
        const auto& layer = *map()->levelsSprite;
        return layer.getChildAt(layer.getChildIndex(field.get()) - 1);
    }
    std::shared_ptr<TutorialSelect> tutorialList() {
        manager->setCurrentScene(SceneNames::TUTORIALS);
        stage.seconds(0.5);
        return std::dynamic_pointer_cast<TutorialSelect>(manager->getScene(SceneNames::TUTORIALS));
    }
    std::shared_ptr<TextField> rowName(const std::string& file) {
        const auto list = tutorialList();
        return std::dynamic_pointer_cast<TextField>(list->tutorialButtons.at(file)->getChildAt(1));
    }

    game_test::WidgetStage stage;
    std::shared_ptr<SceneManager> manager;
    std::string text;
};

// The test's set of six islands with one place changed: the first
// occurrence of `from` after the `island`-th island's start becomes `to`.
std::string tutorialsWith(std::vector<std::tuple<int, std::string, std::string>> changes) {
    std::string set = test_data::readFile(test_data::dataPath("levelset/tutorials.xml"));
    for (const auto& [island, from, to] : changes) {
        std::size_t start = 0;
        for (int i = 0; i <= island; ++i) start = set.find("<levelset>", start + (i > 0));
        const auto at = set.find(from, start);
        EXPECT_NE(at, std::string::npos) << from;
        if (at == std::string::npos) continue;
        set.replace(at, from.size(), to);
    }
    return set;
}

// Map coordinates of island `s`: its screen's centre lies 90 + 900 s down.
double islandOffset(int s) {
    return 90 + 900.0 * s;
}

// A fitted text as the game shows it, with the room it was given (displayed
// units) and what keeps it shown.
struct Shown {
    std::shared_ptr<void> keep;
    std::shared_ptr<TextField> field;
    double roomWidth = 0;
    double roomHeight = 0;
};

// The first message of a tutorial holding `text`, in the panel, with the
// room the panel has above the skip button.
Shown message(const std::string& text) {
    struct Keep {
        fs::path root = fs::temp_directory_path() / ("quillory-text-fit-" + std::to_string(::getpid()));
        std::unique_ptr<platform::assets::AssetLibrary> assets;
        level_test::LevelStage stage;
        std::shared_ptr<velmora::gui::scenes::Level> level;
        ~Keep() { fs::remove_all(root); }
    };
    auto keep = std::make_shared<Keep>();
    fs::remove_all(keep->root);
    fs::create_directories(keep->root / "levels/tall");
    std::ofstream(keep->root / "levels/tall/tutorial_tall.xml", std::ios::binary)
        << "<tutorial>\n  <rooms><ward x=\"3\" y=\"2\">red</ward></rooms>\n"
           "  <tableau><handSize>3</handSize><force><ward>red</ward></force></tableau>\n"
           "  <tutorialTurn>\n    <message><![CDATA["
        << text << "]]></message>\n    <message>The next message.</message>\n    <action type=\"draw\"/>\n"
        << "  </tutorialTurn>\n</tutorial>\n";
    keep->assets = std::make_unique<platform::assets::AssetLibrary>(keep->root);
    auto result = velmora::gui::scenes::Level::createFrom(keep->stage.manager.get(), "levels/tall/tutorial_tall.xml",
                                                          nullptr, *keep->assets);
    if (auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *error;
        return {};
    }
    keep->level =
        std::dynamic_pointer_cast<velmora::gui::scenes::Level>(std::get<std::shared_ptr<velmora::gui::Scene>>(result));
    keep->stage.manager->addScene(SceneNames::LEVEL, keep->level);
    keep->stage.manager->setCurrentScene(SceneNames::LEVEL);
    keep->stage.seconds(0.5);
    keep->stage.closeCard(*keep->level);
    keep->stage.seconds(1);
    auto& popup = *keep->level->tutorialPopup;
    const auto& skip = *keep->level->getSkipButton();
    const double room = (skip.y() - skip.height() / 2 - MARGIN) - (-HALF_HEIGHT + MARGIN);
    const double around = popup.getHeight() - popup.textField->height();
    return {keep, popup.textField, std::numeric_limits<double>::infinity(), room - around};
}

// The lobby card at the end of a level (its buttons shown) describing the
// level with `text`, with the room the screen gives it.
Shown lobbyCard(const std::string& text) {
    struct Keep {
        play_test::PlayStage play;
        std::shared_ptr<play_test::FixedLevelGame> game;
        std::shared_ptr<velmora::gui::InfoCard> card;
    };
    auto keep = std::make_shared<Keep>();
    keep->game = keep->play.start<play_test::FixedLevelGame>();
    std::static_pointer_cast<velmora::gui::InfoCard>(keep->game->modalObject)->eventClick(nullptr);
    auto& model = *keep->game->hospital->getObject();
    EXPECT_TRUE(model.passAction());
    model.getEndCondition().setNumPatsToKill(0);
    keep->play.seconds(2);
    model.setDescription(text);
    keep->card = std::make_shared<velmora::gui::InfoCard>(keep->game.get(), keep->game->hospital->getGuiLobby(), [] {});
    EXPECT_FALSE(keep->card->buttons.empty());
    const double around = keep->card->getHeight() - keep->card->textField->height();
    return {keep, keep->card->textField, std::numeric_limits<double>::infinity(), 2 * (HALF_HEIGHT - MARGIN) - around};
}

// A tutorial's name under its icon, or the random-mode label, on the map:
// the room is the screen's whole width inside the bubble. Also checks that
// the label with its bubble stands whole on its island's screen and that
// its pointer touches its icon at (iconX, iconY).
Shown mapLabel(const std::string& set, const std::string& text, int island, double iconX, double iconY) {
    auto shown = std::make_shared<ShownMap>(set);
    auto field = shown->label(text);
    if (!field) return {};
    const double offset = islandOffset(island);
    EXPECT_GE(field->x() - BUBBLE, -HALF_WIDTH - EPSILON) << text;
    EXPECT_LE(field->x() + field->width() + BUBBLE, HALF_WIDTH + EPSILON) << text;
    EXPECT_GE(field->y() - offset - BUBBLE, -HALF_HEIGHT - EPSILON) << text;
    EXPECT_LE(field->y() - offset + field->height() + BUBBLE, HALF_HEIGHT + EPSILON) << text;
    // The pointer is the bubble's last three corners; its tip is the middle one.
    const auto bubble = std::dynamic_pointer_cast<platform::display::Sprite>(shown->bubbleOf(field));
    EXPECT_TRUE(bubble);
    if (bubble) {
        const auto& path = std::get<platform::display::GraphicsPath>(bubble->graphics().items().back());
        const PathSegment& tip = path.segments.at(path.segments.size() - 2);
        const double dx = std::abs(tip.x - iconX);
        const double dy = std::abs(tip.y - offset - iconY);
        EXPECT_TRUE((dx < EPSILON && std::abs(dy - ICON / 2) < EPSILON) ||
                    (dy < EPSILON && std::abs(dx - ICON / 2) < EPSILON))
            << text << ": the pointer's tip stands " << dx << ", " << dy << " from its icon's centre";
    }
    return {shown, field, 2 * (HALF_WIDTH - BUBBLE), 2 * (HALF_HEIGHT - BUBBLE)};
}

// A tutorial's name in its row of the tutorial list: it may reach to the
// end of the row's reach for the pointer, 640 units from the icon's left
// edge.
Shown rowName(const std::string& set, const std::string& file) {
    auto shown = std::make_shared<ShownMap>(set);
    auto field = shown->rowName(file);
    const double room = 640 - TutorialSelect::ICON_SIZE / 2 - field->x();
    return {shown, field, room, std::numeric_limits<double>::infinity()};
}

const std::string WIDE_NAME = repeat("W", 64);

struct FitCase {
    const char* name;
    std::function<Shown()> show;
};

const std::vector<FitCase>& fitCases() {
    static const std::vector<FitCase> cases{
        {"a message taller than its panel", [] { return message(std::string(1000, 'W')); }},
        {"a lobby card's long description", [] { return lobbyCard(repeat(PROSE, 12).substr(0, 1000)); }},
        {"a name wider than the screen, at its left edge",
         [] {
             return mapLabel(tutorialsWith({{0, "name=\"Fundamentals\"", "name=\"" + WIDE_NAME + "\""},
                                            {0, "<node x=\"-300\" y=\"-150\"/>", "<node x=\"-555\" y=\"-150\"/>"}}),
                             WIDE_NAME, 0, -555, -150);
         }},
        {"a name at the map's left edge",
         [] {
             return mapLabel(tutorialsWith({{0, "name=\"Fundamentals\"", "name=\"Wards and hallways\""},
                                            {0, "<node x=\"-300\" y=\"-150\"/>", "<node x=\"-555\" y=\"-150\"/>"}}),
                             "Wards and hallways", 0, -555, -150);
         }},
        {"a name at the map's right edge",
         [] {
             return mapLabel(tutorialsWith({{0, "name=\"Hallways\"", "name=\"Sickness and cures\""},
                                            {0, "<node x=\"-50\" y=\"-50\"/>", "<node x=\"565\" y=\"-50\"/>"}}),
                             "Sickness and cures", 0, 565, -50);
         }},
        {"a name at the map's bottom edge",
         [] {
             return mapLabel(tutorialsWith({{1, "<node x=\"-300\" y=\"-150\"/>", "<node x=\"-300\" y=\"415\"/>"}}),
                             "Capacity", 1, -300, 415);
         }},
        {"the random-mode label at the map's right edge",
         [] {
             return mapLabel(tutorialsWith({{5, "<node x=\"-50\" y=\"-50\"/>",
                                             "<node x=\"-50\" y=\"-50\"/>\n    <arrow x=\"565\" y=\"100\"/>"}}),
                             RANDOM_MODE_LABEL, 5, 565, 100);
         }},
        {"a long name in the tutorial list",
         [] {
             return rowName(tutorialsWith({{0, "name=\"Fundamentals\"", "name=\"Wards, hallways and the lobby\""}}),
                            FUNDAMENTAL1);
         }},
    };
    return cases;
}

class TextFitLargest : public testing::TestWithParam<std::size_t> {};

TEST_P(TextFitLargest, IsTheLargestSizeThatFitsItsRoom) {
    const auto& c = fitCases()[GetParam()];
    SCOPED_TRACE(c.name);
    const Shown shown = c.show();
    ASSERT_TRUE(shown.field);
    const TextField& field = *shown.field;
    const double own = field.defaultTextFormat().size.value_or(0);
    const double size = sizeOf(field);
    // Never drawn below the floor, and here never cut: every case fits there.
    EXPECT_GE(size * field.scaleY(), MIN_TEXT_SIZE - EPSILON);
    EXPECT_FALSE(field.isCut());
    const auto at = freshAt(field, size);
    EXPECT_NEAR(at->width(), field.width(), EPSILON);
    EXPECT_NEAR(at->height(), field.height(), EPSILON);
    EXPECT_LE(at->width(), shown.roomWidth + EPSILON);
    EXPECT_LE(at->height(), shown.roomHeight + EPSILON);
    if (size < own) {
        const auto larger = freshAt(field, size + FIT_STEP / field.scaleY());
        EXPECT_TRUE(larger->width() > shown.roomWidth || larger->height() > shown.roomHeight)
            << "drawn at " << size << " of " << own << ", yet one step larger is " << larger->width() << " x "
            << larger->height() << " in a room of " << shown.roomWidth << " x " << shown.roomHeight;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFitLargest, testing::Range<std::size_t>(0, fitCases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char ch : std::string(fitCases()[info.param].name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A name of 64 letters, the longest a level set may give, at the floor:
// cut by the text engine with an ellipsis inside its room, in the tutorial
// list and, when it is wider than the screen even there, on the map.
struct LongName {
    const char* letters;
    std::string name;
    bool cutOnTheMap;
};

TEST(TextFitLongName, AtTheFloorItIsCutWithAnEllipsisInsideItsRoom) {
    const std::vector<LongName> names{
        {"W", repeat("W", 64), false},
        // U+01C4, one letter, among the widest of the font.
        {"DZ with caron", repeat("\xC7\x84", 64), true},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.letters);
        ShownMap shown(tutorialsWith({{0, "name=\"Fundamentals\"", "name=\"" + n.name + "\""},
                                      {0, "<node x=\"-300\" y=\"-150\"/>", "<node x=\"-565\" y=\"-150\"/>"}}));
        const auto label = shown.label(n.name);
        ASSERT_TRUE(label);
        const std::string onMap = shownText(*label);
        EXPECT_EQ(label->isCut(), n.cutOnTheMap) << onMap;
        EXPECT_LE(label->width(), 2 * (HALF_WIDTH - BUBBLE) + EPSILON);
        if (n.cutOnTheMap) {
            EXPECT_NEAR(sizeOf(*label) * label->scaleY(), MIN_TEXT_SIZE, EPSILON);
            EXPECT_TRUE(endsInEllipsis(onMap)) << onMap;
            EXPECT_EQ(n.name.rfind(onMap.substr(0, onMap.size() - ELLIPSIS.size()), 0), 0u) << onMap;
        } else {
            EXPECT_GT(sizeOf(*label) * label->scaleY(), MIN_TEXT_SIZE);
            EXPECT_EQ(onMap, n.name);
        }

        const auto row = shown.rowName(FUNDAMENTAL1);
        const std::string inList = shownText(*row);
        EXPECT_TRUE(row->isCut());
        EXPECT_NEAR(sizeOf(*row) * row->scaleY(), MIN_TEXT_SIZE, EPSILON);
        EXPECT_TRUE(endsInEllipsis(inList)) << inList;
        EXPECT_GT(inList.size(), ELLIPSIS.size()) << inList;
        EXPECT_EQ(n.name.rfind(inList.substr(0, inList.size() - ELLIPSIS.size()), 0), 0u) << inList;
        EXPECT_LE(row->x() + row->width(), 640 - TutorialSelect::ICON_SIZE / 2 + EPSILON);
        // The room is used: the text engine keeps as much as fits.
        EXPECT_GT(row->x() + row->width(), 640 - TutorialSelect::ICON_SIZE / 2 - 2 * MIN_TEXT_SIZE);
    }
}

// The content check lays the map's labels out without a screen, in the
// asset folder's font, by the rule the map draws by: each label stands
// where the map puts it, at the same size, cut alike.
TEST(TextFitMapLabel, TheContentCheckLaysEveryLabelOutAsTheMapDoes) {
    const std::string cut = repeat("\xC7\x84", 64);
    ShownMap shown(tutorialsWith({
        {0, "name=\"Fundamentals\"", "name=\"" + cut + "\""},
        {0, "<node x=\"-300\" y=\"-150\"/>", "<node x=\"-565\" y=\"-150\"/>"},
        {0, "name=\"Hallways\"", "name=\"" + WIDE_NAME + "\""},
        {1, "<node x=\"-300\" y=\"-150\"/>", "<node x=\"300\" y=\"415\"/>"},
        {5, "<node x=\"-50\" y=\"-50\"/>", "<node x=\"-50\" y=\"-50\"/>\n    <arrow x=\"565\" y=\"-415\"/>"},
    }));
    platform::text::Typesetter typesetter;
    // The font the content check finds in the asset folder it checks.
    ASSERT_TRUE(typesetter.addFontFile(test_data::dataPath("content/valid/") + velmora::fit::FONT_FILE));
    struct Label {
        std::string text;
        int island;
        double x, y;
        MapLabel::Anchor anchor;
    };
    const std::vector<Label> labels{
        {cut, 0, -565, -150, MapLabel::Anchor::BELOW},
        {WIDE_NAME, 0, -50, -50, MapLabel::Anchor::BELOW},
        {"Capacity", 1, 300, 415, MapLabel::Anchor::BELOW},
        {"Cures", 1, -50, -50, MapLabel::Anchor::BELOW},
        {RANDOM_MODE_LABEL, 5, 565, -415, MapLabel::Anchor::BESIDE},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        const auto field = shown.label(l.text);
        ASSERT_TRUE(field);
        const velmora::fit::PlainText text(typesetter, typesetter.families().front(), l.text, MapLabel::TEXT_SCALE);
        const auto placed = MapLabel::place(text, l.x, l.y, l.anchor);
        EXPECT_NEAR(field->x(), placed.at.x, EPSILON);
        EXPECT_NEAR(field->y() - islandOffset(l.island), placed.at.y, EPSILON);
        EXPECT_NEAR(field->width(), placed.fit.extent.width, EPSILON);
        EXPECT_NEAR(field->height(), placed.fit.extent.height, EPSILON);
        EXPECT_DOUBLE_EQ(sizeOf(*field), placed.fit.size);
        EXPECT_EQ(field->isCut(), placed.fit.cut);
        if (placed.fit.cut) {
            EXPECT_EQ(shownText(*field), text.shown(placed.fit.size, placed.fit.room));
        }
    }
}

}  // namespace
