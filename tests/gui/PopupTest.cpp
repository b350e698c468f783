/*
 * Tests Popup, a message panel with a hint line under it, sized from its two texts and drawn on
 * demand. popupOn adds a popup to a WidgetStage's scene and then calls draw. backgroundOf reads
 * the bounds of the drawn background and fails the test when nothing was drawn. The tests cover
 * layout, colour, empty texts, the deferred layout switch, how clicks are kept from the scene, and
 * messages that carry markup.
 */
#include <gtest/gtest.h>

#include "gui/WidgetTestSupport.hpp"
#include "platform/events/MouseEvent.hpp"
#include "velmora/gui/Popup.hpp"

using platform::events::MouseEvent;
using velmora::gui::Popup;

namespace {

std::shared_ptr<Popup> popupOn(game_test::WidgetStage& stage, const std::string& text, std::function<void()> click) {
    auto popup = std::make_shared<Popup>(text, std::move(click));
    stage.scene->addChild(popup);
    // Drawn after being added, since the constructor alone draws nothing.
    popup->draw();
    return popup;
}

platform::geom::Rectangle backgroundOf(const Popup& popup) {
    platform::geom::Rectangle r;
    EXPECT_TRUE(popup.graphics().bounds(false, r));
    return r;
}

}  // namespace

TEST(PopupTest, SizeAndLayoutFollowTheTexts) {
    game_test::WidgetStage stage;
    // The message carries markup, and the layout comes from the text field's measured size.
    auto popup = popupOn(stage, "Welcome to your <b>first</b> hospital!<br>Build a ward.", [] {});
    const auto& message = *popup->textField;
    const auto& hint = *popup->dismissText;
    // This is the hint shown when none is given.
    EXPECT_EQ(hint.text(), "Click this message to dismiss it");
    EXPECT_DOUBLE_EQ(message.scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(hint.scaleY(), 1.5);

    // 25 of margin on each side of the wider text.
    const double w = std::max(message.width(), hint.width()) + 50;
    // 25 above the message, 20 between the message and the hint and 25 below the hint, 70 in all,
    // written as 50 + 20.
    const double h = message.height() + 50 + hint.height() + 20;
    EXPECT_DOUBLE_EQ(popup->getWidth(), w);
    EXPECT_DOUBLE_EQ(popup->getHeight(), h);
    EXPECT_DOUBLE_EQ(message.x(), -message.width() / 2);
    EXPECT_DOUBLE_EQ(message.y(), 25 - h / 2);
    EXPECT_DOUBLE_EQ(hint.x(), -hint.width() / 2);
    EXPECT_DOUBLE_EQ(hint.y(), message.y() + message.height() + 20);
    // 25 below the hint.
    EXPECT_DOUBLE_EQ(h / 2 - (hint.y() + hint.height()), 25);

    const auto bg = backgroundOf(*popup);
    EXPECT_DOUBLE_EQ(bg.x, -w / 2);
    EXPECT_DOUBLE_EQ(bg.y, -h / 2);
    EXPECT_DOUBLE_EQ(bg.width, w);
    EXPECT_DOUBLE_EQ(bg.height, h);
    // Once drawn, the panel is cached as a bitmap.
    EXPECT_TRUE(popup->cacheAsBitmap());
    // Opaque, in the default colour, in the margin left of the texts.
    EXPECT_EQ(stage.pixel(-w / 2 + 8, 0), 0xEDEDEDu);
}

TEST(PopupTest, ConstructorDrawsNothingUntilAskedAndColourIsTheCallers) {
    game_test::WidgetStage stage;
    auto popup = std::make_shared<Popup>("Hello", nullptr, 0x336699);
    EXPECT_TRUE(popup->graphics().empty());
    // bgcol keeps the caller's colour, while std::nullopt falls back to 0xEDEDED.
    EXPECT_EQ(popup->bgcol, 0x336699);
    stage.scene->addChild(popup);
    popup->draw();
    EXPECT_EQ(stage.pixel(-popup->getWidth() / 2 + 8, 0), 0x336699u);
    EXPECT_EQ(Popup("Hello", nullptr, std::nullopt).bgcol, 0xEDEDED);
}

TEST(PopupTest, EmptyMessageDrawsNothingAtAll) {
    game_test::WidgetStage stage;
    int clicks = 0;
    auto popup = popupOn(stage, "", [&] { ++clicks; });
    EXPECT_TRUE(popup->graphics().empty());
    EXPECT_FALSE(popup->textField->visible());
    EXPECT_FALSE(popup->dismissText->visible());
    // White is the bare stage, so no background was drawn.
    EXPECT_EQ(stage.pixel(0, 0), 0xFFFFFFu);
    // Nothing there to click: the scene gets it.
    stage.click(0, 0);
    // A panel with nothing drawn is not hit, so the click passes to the scene.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stage.sceneClicks, 1);

    // A message brings everything back.
    popup->setText("Back again");
    // setText redraws by itself, with no further draw call.
    EXPECT_FALSE(popup->graphics().empty());
    EXPECT_TRUE(popup->textField->visible());
    EXPECT_TRUE(popup->dismissText->visible());
}

TEST(PopupTest, EmptyHintShrinksThePanelByItsHeightAndGap) {
    game_test::WidgetStage stage;
    auto popup = popupOn(stage, "A message", [] {});
    const double before = popup->getHeight();
    const double hintHeight = popup->dismissText->height();
    popup->setDismissText("");
    // Dropping the hint removes its height and the 20 gap. The hint stays at y 0 and the message
    // is centred again.
    EXPECT_DOUBLE_EQ(popup->getHeight(), before - hintHeight - 20);
    EXPECT_DOUBLE_EQ(popup->dismissText->y(), 0);
    EXPECT_DOUBLE_EQ(popup->textField->y(), 25 - popup->getHeight() / 2);
    EXPECT_DOUBLE_EQ(backgroundOf(*popup).height, popup->getHeight());

    // A new hint comes back under the message and redraws.
    popup->setDismissText("Click to go on");
    // The height grows by the new hint's measured height, and the background follows.
    EXPECT_DOUBLE_EQ(popup->getHeight(), before - hintHeight + popup->dismissText->height());
    EXPECT_DOUBLE_EQ(popup->dismissText->y(), popup->textField->y() + popup->textField->height() + 20);
    EXPECT_DOUBLE_EQ(backgroundOf(*popup).height, popup->getHeight());
}

TEST(PopupTest, SkipLayoutLeavesTheTextsAtTheOriginUntilLaidOut) {
    // The fourth argument leaves both texts at the origin until updateElementPositions lays them
    // out.
    Popup popup("Unplaced", nullptr, std::nullopt, true);
    EXPECT_DOUBLE_EQ(popup.textField->x(), 0);
    EXPECT_DOUBLE_EQ(popup.textField->y(), 0);
    EXPECT_DOUBLE_EQ(popup.dismissText->x(), 0);
    EXPECT_DOUBLE_EQ(popup.dismissText->y(), 0);
    popup.updateElementPositions();
    EXPECT_LT(popup.textField->x(), 0);
    EXPECT_LT(popup.textField->y(), 0);
    EXPECT_GT(popup.dismissText->y(), 0);
}

TEST(PopupTest, ClickRunsTheCallbackAndNeverReachesTheScene) {
    game_test::WidgetStage stage;
    int clicks = 0;
    auto popup = popupOn(stage, "Click me", [&] { ++clicks; });
    stage.click(0, 0);
    // 5 inside the bottom-left corner still counts as a click on the popup.
    stage.click(-popup->getWidth() / 2 + 5, popup->getHeight() / 2 - 5);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(stage.sceneClicks, 0);
    // Beside the panel the scene has it.
    stage.click(popup->getWidth() / 2 + 5, 0);
    // A click 5 past the right edge misses the panel.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(stage.sceneClicks, 1);
}

TEST(PopupTest, NullCallbackStillStopsTheClickAndNullEventStillRunsTheCallback) {
    game_test::WidgetStage stage;
    auto silent = popupOn(stage, "No callback", nullptr);
    stage.click(0, 0);
    EXPECT_EQ(stage.sceneClicks, 0);

    int clicks = 0;
    Popup card("Card", [&] { ++clicks; });
    // A null event still runs the callback.
    card.eventClick(nullptr);
    EXPECT_EQ(clicks, 1);

    MouseEvent event(MouseEvent::CLICK);
    card.eventClick(&event);
    EXPECT_EQ(clicks, 2);
    // The popup stops the event at once, so no other listener sees it.
    EXPECT_TRUE(event.isImmediatePropagationStopped());
}

TEST(PopupTest, CallbackMayRemoveThePanelItWasClickedOn) {
    game_test::WidgetStage stage;
    std::shared_ptr<Popup> popup;
    popup = popupOn(stage, "Goodbye", [&] {
        // Removes and releases the popup from inside its own callback; the click must still finish
        // without reaching the scene.
        stage.scene->removeChild(popup.get());
        popup.reset();
    });
    stage.click(0, 0);
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(stage.scene->numChildren(), 0);
    EXPECT_EQ(stage.sceneClicks, 0);
}

// Messages come from the game's texts and from level files; whatever they
// hold, the panel shows text on its background.
TEST(PopupTest, AnyMessageTextShowsOnThePanel) {
    struct Case {
        const char* html;
        const char* shown;  // null: only that something shows
    };
    // Cases with a null shown only need some text: bare angle brackets and ampersands. The
    // unclosed tag and the unknown tag must still show their inner text.
    const Case cases[] = {
        {"Fish &amp; chips", "Fish & chips"},
        {"<u><b>Action Phase</b></u>: build", "Action Phase: build"},
        {"<font color=\"#ff0000\">red</font> text", "red text"},
        {"1 < 2 & 3 > 2", nullptr},
        {"Turn 1 < 2", nullptr},
        {"<b>never closed", "never closed"},
        {"<script>x</script>", "x"},
    };
    game_test::WidgetStage stage;
    for (const auto& c : cases) {
        auto popup = popupOn(stage, c.html, [] {});
        if (c.shown) {
            EXPECT_NE(popup->textField->text().find(c.shown), std::string::npos)
                << c.html << " shows " << popup->textField->text();
        }
        EXPECT_FALSE(popup->graphics().empty()) << c.html;
        // Over 5 pixels of text means something was laid out, and the panel must be wider than its
        // border plus 10.
        EXPECT_GT(popup->textField->textWidth(), 5) << c.html;
        EXPECT_GT(popup->getWidth(), Popup::BORDER + 10) << c.html;
        // Removed so that each case is checked on its own.
        stage.scene->removeChild(popup.get());
    }
}
