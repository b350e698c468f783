/*
 * Tests Button, a display object with two children: a face Sprite drawing one SVG graphic, and a
 * TextField label, both centred on the button's origin. The cases check sizing, the inverted and
 * normal art and label colours, and a label wider than its face. They also check that clicks on
 * the face run the callback without reaching the scene, including inside a Popup or Menu.
 * WidgetStage supplies the scene, simulated clicks, elapsed time and a count of clicks that reach
 * the scene itself.
 */
#include <gtest/gtest.h>

#include "gui/WidgetTestSupport.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"

using platform::display::Sprite;
using platform::display::TextField;
using platform::svg::SvgDocument;
using velmora::gui::Button;
using velmora::gui::Resources;

namespace {

// The face is child 0 and the label child 1; each cast yields null if that child has another type,
// which the tests assert against.
std::shared_ptr<Sprite> faceOf(const Button& button) {
    return std::dynamic_pointer_cast<Sprite>(button.getChildAt(0));
}
std::shared_ptr<TextField> labelOf(const Button& button) {
    return std::dynamic_pointer_cast<TextField>(button.getChildAt(1));
}
// Returns the document only when the face holds exactly one graphics item and that item is an SVG;
// anything else yields null.
std::shared_ptr<const SvgDocument> artOf(const Sprite& face) {
    const auto& items = face.graphics().items();
    if (items.size() != 1) return nullptr;
    const auto* svg = std::get_if<platform::display::GraphicsSvg>(&items[0]);
    return svg ? svg->document : nullptr;
}

}  // namespace

// The sizes the game's screens use.
TEST(ButtonTest, FaceIsStretchedToSizeAndLabelCentred) {
    // The face is stretched to the given size and offset by half of it, so a 130 by 60 face sits
    // at -65,-30. The label is scaled by the given scale and offset by half its own width and
    // height. The face is cached as a bitmap, and the label is plain, unselectable, 16-point text
    // in the game font.
    struct Case {
        double width, height, scale;
        bool inverted;
        const char* text;
    };
    const Case cases[] = {
        {130, 60, 1.5, true, "Confirm"},         {200, 80, 2, true, "Next level"},       {150, 60, 2, true, "Music"},
        {300, 60, 2, true, "Toggle fullscreen"}, {240, 60, 1.5, false, "Skip tutorial"},
    };
    game_test::WidgetStage stage;
    for (const auto& c : cases) {
        Button button(c.width, c.height, c.scale, c.inverted, c.text, [] {});
        ASSERT_EQ(button.numChildren(), 2);
        auto face = faceOf(button);
        auto label = labelOf(button);
        ASSERT_TRUE(face && label) << c.text;
        EXPECT_DOUBLE_EQ(face->width(), c.width) << c.text;
        EXPECT_DOUBLE_EQ(face->height(), c.height) << c.text;
        EXPECT_DOUBLE_EQ(face->x(), -c.width / 2) << c.text;
        EXPECT_DOUBLE_EQ(face->y(), -c.height / 2) << c.text;
        EXPECT_TRUE(face->cacheAsBitmap());

        EXPECT_EQ(label->text(), c.text);
        EXPECT_FALSE(label->isHtml());
        EXPECT_FALSE(label->selectable());
        EXPECT_DOUBLE_EQ(label->scaleX(), c.scale) << c.text;
        EXPECT_DOUBLE_EQ(label->scaleY(), c.scale) << c.text;
        EXPECT_DOUBLE_EQ(label->x(), -label->width() / 2) << c.text;
        EXPECT_DOUBLE_EQ(label->y(), -label->height() / 2) << c.text;
        EXPECT_EQ(label->format().size, 16);
        EXPECT_EQ(label->format().font, Resources::getFont()->fontName);
    }
}

// Leaving out scale and inverted falls back to the normal art, a black label and scale 1.
TEST(ButtonTest, InvertedHasTheInvertedArtAndAWhiteLabel) {
    Button inverted(100, 40, 1.0, true, "Dark", [] {});
    EXPECT_EQ(artOf(*faceOf(inverted)), Resources::getButtonInvertedGraphic());
    EXPECT_EQ(labelOf(inverted)->format().color, 0xFFFFFFu);

    Button normal(100, 40, std::nullopt, std::nullopt, "Light", [] {});
    EXPECT_EQ(artOf(*faceOf(normal)), Resources::getButtonGraphic());
    EXPECT_EQ(labelOf(normal)->format().color, 0x000000u);
    EXPECT_DOUBLE_EQ(labelOf(normal)->scaleX(), 1);
}

// The button is as wide as its wider child: the centred label overhangs equally on both sides
// while the face stays at 40.
TEST(ButtonTest, WideLabelOverhangsTheFaceEquallyOnBothSides) {
    Button button(40, 30, 2, true, "A label far wider than its button", [] {});
    auto label = labelOf(button);
    ASSERT_GT(label->width(), 40);
    EXPECT_DOUBLE_EQ(label->x(), -label->width() / 2);
    EXPECT_DOUBLE_EQ(faceOf(button)->width(), 40);
    EXPECT_DOUBLE_EQ(button.width(), label->width());
    EXPECT_GT(label->textWidth(), 0);
}

// The 130 by 60 face spans -65..65 and -30..30, so 0,0 and -60,-25 hit it, while 70,0 misses it
// and reaches the scene.
TEST(ButtonTest, ClickRunsTheCallbackAndNothingElseSeesIt) {
    game_test::WidgetStage stage;
    int pressed = 0;
    auto button = std::make_shared<Button>(130, 60, 1.5, true, "Go", [&] { ++pressed; });
    stage.scene->addChild(button);
    stage.click(0, 0);
    stage.click(-60, -25);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(stage.sceneClicks, 0);
    // Beside the face.
    stage.click(70, 0);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(stage.sceneClicks, 1);
}

// Inside a Popup, the button's click neither fires the popup's own callback nor reaches the scene.
// In a Menu, after show and 0.3 s the button works, onShowOrHide fires only for the show, and the
// menu is still visible afterwards.
TEST(ButtonTest, ButtonInsideAPopupOrMenuRunsOnlyItsOwnCallback) {
    game_test::WidgetStage stage;
    int pressed = 0;
    int popupClicks = 0;
    auto popup = std::make_shared<velmora::gui::Popup>("With a button<br><br><br>", [&] { ++popupClicks; });
    auto inPopup = std::make_shared<Button>(100, 40, 1, true, "Inside", [&] { ++pressed; });
    popup->addChild(inPopup);
    popup->draw();
    stage.scene->addChild(popup);
    stage.click(0, 0);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(popupClicks, 0);
    EXPECT_EQ(stage.sceneClicks, 0);
    stage.scene->removeChild(popup.get());

    auto menu = std::make_shared<velmora::gui::Menu>();
    int showOrHide = 0;
    menu->onShowOrHide = [&](bool) { ++showOrHide; };
    menu->addChild(std::make_shared<Button>(200, 60, 2, true, "Resume", [&] { ++pressed; }));
    menu->updateGui();
    stage.scene->addChild(menu);
    menu->show();
    stage.seconds(0.3);
    stage.click(0, 0);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(showOrHide, 1);
    EXPECT_EQ(stage.sceneClicks, 0);
    stage.seconds(0.3);
    EXPECT_TRUE(menu->visible());
}

// A null callback still keeps the click from reaching the scene.
TEST(ButtonTest, WithoutCallbackAClickIsSwallowed) {
    game_test::WidgetStage stage;
    stage.scene->addChild(std::make_shared<Button>(100, 40, 1, false, "Label", nullptr));
    stage.click(0, 0);
    EXPECT_EQ(stage.sceneClicks, 0);
}
