/*
 * Tests the About scene: the layout of its panel, credits, logo and icons, and how each link icon
 * first asks a question before anything is opened. The fixture launches the game, makes About the
 * current scene and settles it, then keeps that scene object for the test. A click on a link puts
 * a cover and a Confirmation over the scene. Confirm passes the address on, and the test sees it
 * in game.opened. Cancel, leaving the scene or a failed open each take cover and question away
 * again. Other tests check which clicks reach a stage listener, and that Escape and the exit icon
 * return to the main menu.
 */
#include <gtest/gtest.h>

#include "gui/menus/MenuTestSupport.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/scenes/About.hpp"

using menu_test::MenuRun;
using platform::display::Sprite;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::geom::Rectangle;
using velmora::gui::Confirmation;
using velmora::gui::SceneNames;
using velmora::gui::scenes::About;

namespace {

class AboutTest : public testing::Test {
protected:
    // Settling before the lookup lets the scene change finish, so every test starts from About
    // fully shown.
    AboutTest() {
        game.launch();
        game.manager().setCurrentScene(SceneNames::ABOUT);
        game.settle();
        about = game.scene<About>(SceneNames::ABOUT);
    }

    // Takes the last Confirmation child, so the newest question wins if there were several; null
    // means no question is open.
    std::shared_ptr<Confirmation> confirmation() {
        auto found = MenuRun::childrenOf<Confirmation>(*about);
        return found.empty() ? nullptr : found.back();
    }

    MenuRun game;
    std::shared_ptr<About> about;
};

// Bounds are taken in the parent's coordinates, so the object's own position and scale count; the
// 1e-6 tolerance absorbs rounding from scaled art.
void expectBox(const platform::display::DisplayObject& object, Rectangle box) {
    const auto r = object.getBounds(object.parent());
    EXPECT_NEAR(r.x, box.x, 1e-6);
    EXPECT_NEAR(r.y, box.y, 1e-6);
    EXPECT_NEAR(r.width, box.width, 1e-6);
    EXPECT_NEAR(r.height, box.height, 1e-6);
}

}  // namespace

TEST_F(AboutTest, LayoutOfThePanelAndIcons) {
    ASSERT_TRUE(about);
    // Only the panel and the exit icon over it; an open question adds two more children on top.
    ASSERT_EQ(about->numChildren(), 2);
    EXPECT_EQ(about->getChildAt(0), about->panel);
    EXPECT_EQ(about->getChildAt(1), about->exitIcon);
    const auto& panel = *about->panel;
    ASSERT_EQ(panel.numChildren(), 6);
    EXPECT_EQ(panel.getChildAt(0), about->credits);
    EXPECT_EQ(panel.getChildAt(1), about->footer);
    EXPECT_EQ(panel.getChildAt(2), about->logo);
    EXPECT_EQ(panel.getChildAt(3), about->issuesLink);
    EXPECT_EQ(panel.getChildAt(4), about->sourceLink);
    EXPECT_EQ(panel.getChildAt(5), about->releasesLink);

    Rectangle background;
    ASSERT_TRUE(panel.graphics().bounds(false, background));
    // The background is 810 square and centred on the origin, so its edges are at -405 and 405.
    EXPECT_EQ(background, (Rectangle{-405, -405, 810, 810}));
    EXPECT_TRUE(panel.cacheAsBitmap());

    EXPECT_DOUBLE_EQ(about->credits->x(), -385);
    EXPECT_DOUBLE_EQ(about->credits->y(), -385);
    const auto& footer = *about->footer;
    // The footer's lower right corner sits 20 in from the panel's edge, as the credits sit 20 in
    // from the upper left (-405 + 20 = -385).
    EXPECT_DOUBLE_EQ(footer.x() + footer.width(), 405 - 20);
    EXPECT_DOUBLE_EQ(footer.y() + footer.height(), 405 - 20);
    for (const auto* field : {about->credits.get(), about->footer.get()}) {
        EXPECT_TRUE(field->isHtml());
        EXPECT_FALSE(field->selectable());
        EXPECT_TRUE(field->embedFonts());
        EXPECT_EQ(field->defaultTextFormat().size, 16);
    }
    // Bold, underlined headings over the makers and the bundled assets.
    EXPECT_NE(about->credits->htmlText().find("<b><u>Bundled assets</u></b>"), std::string::npos);
    EXPECT_NE(about->credits->text().find("Lato"), std::string::npos);
    // The credits end above the logo.
    EXPECT_LT(about->credits->y() + about->credits->height(), about->logo->y());

    // The maker's logo: 400 high, its art's proportions kept, centred.
    EXPECT_NEAR(about->logo->height(), 400, 1e-6);
    // A height of 400 and a width of 600 give a 3:2 art; centring puts the corner at (-600/2,
    // -400/2) = (-300, -200).
    EXPECT_NEAR(about->logo->width(), 600, 1e-6);
    EXPECT_NEAR(about->logo->x(), -300, 1e-6);
    EXPECT_NEAR(about->logo->y(), -200, 1e-6);
    EXPECT_TRUE(about->logo->cacheAsBitmap());

    // The three link icons stand in a column at x 355, 75 apart, with issues in the middle; the
    // exit icon is 60 square.
    expectBox(*about->issuesLink, {355, 0, 70, 70});
    expectBox(*about->sourceLink, {355, -75, 70, 70});
    expectBox(*about->releasesLink, {355, 75, 70, 70});
    expectBox(*about->exitIcon, {520, -430, 60, 60});
    EXPECT_TRUE(about->exitIcon->cacheAsBitmap());
}

TEST_F(AboutTest, ALinkAsksAndConfirmHandsTheAddressToTheBrowser) {
    struct Case {
        // A member pointer lets one loop drive each link icon with its own expected address.
        std::shared_ptr<Sprite> About::*icon;
        std::string address;
    };
    for (const Case& c : {Case{&About::issuesLink, "https://quillory.example/issues"},
                          Case{&About::sourceLink, "https://quillory.example/source"},
                          Case{&About::releasesLink, "https://quillory.example/releases"}}) {
        game.opened.clear();
        game.clickOn(*((*about).*(c.icon)));
        auto asked = confirmation();
        ASSERT_TRUE(asked) << c.address;
        EXPECT_EQ(asked->textField->text(), "Continue to web link? \n(" + c.address + ")");
        // Four children: panel, exit icon, the cover at index 2 and the question at index 3.
        EXPECT_EQ(about->numChildren(), 4);
        // The cover lies between the scene and the question, over everything.
        auto cover = std::dynamic_pointer_cast<Sprite>(about->getChildAt(2));
        Rectangle shade;
        ASSERT_TRUE(cover->graphics().bounds(false, shade));
        // The cover spans 1200 by 900 around the origin, the whole screen in scene coordinates.
        EXPECT_EQ(shade, (Rectangle{-600, -450, 1200, 900}));
        EXPECT_TRUE(game.opened.empty());

        game.clickOn(*asked->confirmButton);
        EXPECT_EQ(game.opened, std::vector<std::string>{c.address});
        // Confirming removes both cover and question and stays on About.
        EXPECT_EQ(about->numChildren(), 2);
        EXPECT_EQ(game.manager().currentScene, SceneNames::ABOUT);
    }
}

TEST_F(AboutTest, CancelRemovesBothAndOpensNothing) {
    game.clickOn(*about->sourceLink);
    auto asked = confirmation();
    ASSERT_TRUE(asked);
    // The cover takes clicks meant for what lies under it.
    game.clickOn(*about->releasesLink);
    // The cover swallowed the click on another icon, so there is still exactly one question.
    EXPECT_EQ(MenuRun::childrenOf<Confirmation>(*about).size(), 1u);

    game.clickOn(*asked->cancelButton);
    EXPECT_TRUE(game.opened.empty());
    EXPECT_EQ(about->numChildren(), 2);
    // After Cancel the exit icon is the top child again, so nothing was left above it.
    EXPECT_EQ(about->getChildAt(1), about->exitIcon);
}

TEST_F(AboutTest, LeavingClosesAnOpenQuestionSoTheNextVisitStartsClean) {
    game.clickOn(*about->releasesLink);
    ASSERT_TRUE(confirmation());
    game.key(KeyboardEvent::ESCAPE);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    game.settle();
    EXPECT_EQ(about->parent(), nullptr);
    EXPECT_FALSE(confirmation());

    game.manager().setCurrentScene(SceneNames::ABOUT);
    game.settle();
    // The same scene object comes back, so only closing the question on leave makes the next visit
    // start clean.
    EXPECT_EQ(game.scene<About>(SceneNames::ABOUT), about);
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(about->numChildren(), 2);
    // The links ask afresh, and only the new question is answered.
    game.clickOn(*about->sourceLink);
    auto asked = confirmation();
    ASSERT_TRUE(asked);
    game.clickOn(*asked->confirmButton);
    EXPECT_EQ(game.opened, std::vector<std::string>{"https://quillory.example/source"});
    EXPECT_EQ(about->numChildren(), 2);
}

TEST_F(AboutTest, ALinkThatCannotBeOpenedIsToldWithItsAddress) {
    // An opener that reports failure makes Confirm show a message instead of recording an address.
    platform::os::OperatingSystem::setUrlOpener([](const std::string&) { return false; });
    game.clickOn(*about->issuesLink);
    game.clickOn(*confirmation()->confirmButton);
    EXPECT_FALSE(confirmation());
    std::vector<std::shared_ptr<velmora::gui::Popup>> told;
    // A Confirmation is also a Popup, so it is filtered out to find only the failure message.
    for (const auto& popup : MenuRun::childrenOf<velmora::gui::Popup>(*about)) {
        if (!std::dynamic_pointer_cast<Confirmation>(popup)) told.push_back(popup);
    }
    ASSERT_EQ(told.size(), 1u);
    const std::string text = told[0]->textField->text();
    EXPECT_NE(text.find("could not be opened"), std::string::npos) << text;
    EXPECT_NE(text.find("https://quillory.example/issues"), std::string::npos) << text;
    // A click on the message takes it, and its cover, away.
    game.clickOn(*told[0]);
    EXPECT_EQ(about->numChildren(), 2);
    EXPECT_EQ(game.manager().currentScene, SceneNames::ABOUT);
}

TEST_F(AboutTest, IconClicksReachNoOtherStageListener) {
    int heard = 0;
    // Counts every click that travels on to the stage.
    auto listener = game.driver.stage().listen(MouseEvent::CLICK, [&](Event&) { ++heard; });
    game.clickOn(*about->issuesLink);
    EXPECT_EQ(heard, 0);
    game.clickOn(*confirmation()->cancelButton);
    EXPECT_EQ(heard, 0);
    // A click on the panel itself does travel on.
    game.click(-200, 300);
    EXPECT_EQ(heard, 1);

    game.clickOn(*about->exitIcon);
    // The exit icon's click is consumed as well: the count stays 1 while the scene changes.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
}

TEST_F(AboutTest, EscapeAndTheExitIconGoBack) {
    game.key(KeyboardEvent::ESCAPE);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    game.settle();
    game.manager().setCurrentScene(SceneNames::ABOUT);
    game.settle();
    // A key other than Escape leaves the scene as it is.
    game.key('A');
    EXPECT_EQ(game.manager().currentScene, SceneNames::ABOUT);
    game.clickOn(*about->exitIcon);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    // Going back from About returns to the menu without ending the driver.
    EXPECT_FALSE(game.driver.exited());
}
