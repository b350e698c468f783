/*
 * Checks how a broken level set is reported. Play and Help on the main menu each show one popup
 * with the error at the clicked button. The menu stays current with nothing pushed, and it takes
 * clicks again. A manager flagged broken checks this first. Then a valid nine-island set is edited
 * in six ways, and each edit must produce its message, located by line. Last, the file reader
 * refuses a level set over the size cap before reading it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/menus/MenuTestSupport.hpp"
#include "velmora/gl/levels/ContentSize.hpp"
#include "velmora/gl/levels/LevelSetError.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"

using menu_test::MenuRun;
using velmora::gui::Popup;
using velmora::gui::SceneNames;
using velmora::gui::scenes::MainMenu;

TEST(LevelSetErrorTest, PlayAndHelpTellTheErrorAndTheMenuStaysUsable) {
    MenuRun game;
    auto manager = std::make_shared<menu_test::BrokenLevelSetManager>();
    game.driver.stage().addChild(manager);
    // The broken-set manager is put straight on the stage, so the menu comes from it and not from
    // a launch.
    auto menu = std::dynamic_pointer_cast<MainMenu>(manager->getScene(SceneNames::MAINMENU));
    ASSERT_TRUE(menu);

    for (const auto& button : {menu->menuPlay, menu->menuHelp}) {
        game.click(button->x(), button->y());
        game.settle();
        EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
        EXPECT_EQ(manager->stack.size(), 1u);
        // haveClicked is reset after the failure, or the menu would ignore every later click.
        EXPECT_FALSE(menu->haveClicked);
        auto popups = MenuRun::childrenOf<Popup>(*menu);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->textField->text(), "levels/level_select.xml: no island element");
        EXPECT_EQ(popups[0]->x(), button->x());
        EXPECT_EQ(popups[0]->y(), button->y());
        game.clickOn(*popups[0]);
        EXPECT_TRUE(MenuRun::childrenOf<Popup>(*menu).empty());
        // Once the popup is clicked away, the menu is back to its own 8 children.
        EXPECT_EQ(menu->numChildren(), 8);
    }
    EXPECT_FALSE(game.driver.exited());

    manager->broken = false;
    // With the flag cleared the same menu now reaches the map, so the earlier failures left no
    // click locked.
    game.click(0, 45);
    game.settle();
    EXPECT_EQ(manager->currentScene, SceneNames::LEVELSELECT);
}

// Level sets the map's reader accepts but no map can be shown from: the main
// menu says what is wrong, as for any broken level set, and stays.
TEST(LevelSetErrorTest, ALevelSetTheMapCannotShowIsRefusedBeforeTheMapIsBuilt) {
    // Each broken case edits this valid set; offsets are found by search, so expected line numbers
    // follow the file as it stands.
    const std::string set = test_data::readFile(test_data::dataPath("levelset/nine_islands.xml"));
    const auto firstArrow = set.find("<arrow x=\"");
    ASSERT_NE(firstArrow, std::string::npos);
    const auto firstFile = set.find("file=\"levels/");
    const auto secondFile = set.find("file=\"levels/", firstFile + 1);
    ASSERT_NE(secondFile, std::string::npos);
    // The search starts past `file="` (6 characters), so first runs from `file="` through the
    // closing quote; first.substr(6, size - 7) strips both to leave the bare path.
    const auto fileEnd = set.find('"', firstFile + 6);
    const std::string first = set.substr(firstFile, fileEnd + 1 - firstFile);
    // Counts newlines before an offset and adds one, giving a 1-based line number.
    const auto lineOf = [&](std::size_t at) {
        return std::to_string(1 + std::count(set.begin(), set.begin() + at, '\n'));
    };

    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    std::string farArrow = set;
    // Putting the new x in front and renaming the old one to old-x keeps the arrow readable while
    // moving it far off.
    farArrow.replace(firstArrow, std::string("<arrow x=\"").size(), "<arrow x=\"1e308\" old-x=\"");
    std::string twice = set;
    // The second file attribute is overwritten with the first whole one, so one path is listed
    // twice.
    twice.replace(secondFile, set.find('"', secondFile + 6) + 1 - secondFile, first);
    // Islands 0 to 8, then 28 copies of the last: island 36 is one too many.
    std::string tooMany = set;
    // Appending from the last "<levelset>" to the end copies the last island each time: 9 + 28 =
    // 37 islands, indices 0 to 36.
    const auto lastIsland = set.rfind("<levelset>");
    for (int i = 0; i < 28; ++i) tooMany += set.substr(lastIsland);
    const auto islandLine = [&] {
        std::size_t at = 0;
        // The first search starts at 0 and later ones one past the previous match, so after 37
        // finds at points to island 36.
        for (int i = 0; i <= 36; ++i) at = tooMany.find("<levelset>", at + (i > 0));
        return std::to_string(1 + std::count(tooMany.begin(), tooMany.begin() + static_cast<long>(at), '\n'));
    }();
    std::string twoLines = set;
    // &#10; is the XML entity for a line feed, so the name reads as two lines.
    twoLines.replace(set.find("name=\"Start 0\""), std::string("name=\"Start 0\"").size(), "name=\"Start&#10;0\"");
    std::string noX = set;
    noX.replace(firstArrow, std::string("<arrow x=\"").size(), "<arrow old-x=\"");
    const std::vector<Case> cases = {
        {"more islands than the map shows", tooMany,
         "levels/level_select.xml: line " + islandLine +
             ": <levelset>: island 36 is one too many: the map shows at most 36 islands (0 to 35)."},
        {"a name of two lines", twoLines,
         "levels/level_select.xml: line " + lineOf(set.find("name=\"Start 0\"")) +
             ": <tutorial>: the \"name\" holds a line break; a label is one line."},
        {"an arrow with no x", noX,
         "levels/level_select.xml: line " + lineOf(firstArrow) + ": <arrow>: the \"x\" is missing or not a number."},
        {"not XML at all", "these are not the islands",
         "levels/level_select.xml: holds no island (no \"levelset\" element)"},
        {"an arrow far off its screen", farArrow,
         "levels/level_select.xml: line " + lineOf(firstArrow) + ": <arrow>: the arrow at (1e+308, "},
        {"a level file named twice", twice,
         "levels/level_select.xml: line " + lineOf(secondFile) + ": <levels>: \"" + first.substr(6, first.size() - 7) +
             "\" is listed twice (first on line " + lineOf(firstFile) + ")"},
    };
    // Each case gets a fresh game; messages are compared by prefix, since some, like the far
    // arrow's, go on past the compared text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun game;
        game.levelSet = c.text;
        game.launch();
        auto menu = game.scene<MainMenu>(SceneNames::MAINMENU);
        ASSERT_TRUE(menu);
        for (const auto& button : {menu->menuPlay, menu->menuHelp}) {
            game.click(button->x(), button->y());
            game.settle();
            EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
            auto popups = MenuRun::childrenOf<Popup>(*menu);
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0]->textField->text().substr(0, c.message.size()), c.message);
            // However long the message, it wraps inside the screen.
            const auto bounds = popups[0]->getBounds(menu.get());
            // The screen runs from -600 to 600 in the menu's coordinates.
            EXPECT_GE(bounds.x, -600);
            EXPECT_LE(bounds.x + bounds.width, 600);
            game.clickOn(*popups[0]);
        }
    }
}

// The map reads its level set with the level files' size cap, before a byte
// of a larger one is read, and says so as for any broken level set.
TEST(LevelSetErrorTest, ALevelSetLargerThanTheCapIsRefusedUnread) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs apart, and remove_all first clears anything a former
    // run left.
    const fs::path root = fs::temp_directory_path() / ("quillory-set-cap-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    const auto file = root / velmora::gl::levels::LevelSet::FILE;
    std::ofstream(file).close();
    // Grows the empty file to one byte over the cap, zero-filled, without writing it byte by byte.
    fs::resize_file(file, velmora::gl::levels::MAX_LEVEL_SET_BYTES + 1);
    platform::assets::AssetLibrary assets(root);
    using velmora::gui::scenes::LevelSelect;
    try {
        // ADD_FAILURE is reached only if the read returns instead of throwing LevelSetError.
        LevelSelect::readLevelSetFrom(assets);
        ADD_FAILURE() << "a level set over the cap was read";
    } catch (const velmora::gl::levels::LevelSetError& error) {
        EXPECT_STREQ(error.what(), "levels/level_select.xml: the file cannot be read: it is larger than 32 MB.");
    }
    // At the cap it is read whole (and refused later for what it holds).
    fs::resize_file(file, velmora::gl::levels::MAX_LEVEL_SET_BYTES);
    // Exactly at the cap the whole file is returned, so its size equals the cap.
    EXPECT_EQ(LevelSelect::readLevelSetFrom(assets).size(), velmora::gl::levels::MAX_LEVEL_SET_BYTES);
    // A missing one names the file too.
    fs::remove(file);
    // A missing file is reported through the same error type.
    EXPECT_THROW(LevelSelect::readLevelSetFrom(assets), velmora::gl::levels::LevelSetError);
    fs::remove_all(root);
}
