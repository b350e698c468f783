// Renders every common widget offscreen into one picture, for looking at
// them as the player would: widget_gallery.png in the working directory
// (the build tree under ctest).

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "Pictures.hpp"
#include "gui/WidgetTestSupport.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/OptionSlider.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"

using platform::display::Sprite;
using velmora::gui::Button;
using velmora::gui::Confirmation;
using velmora::gui::Menu;
using velmora::gui::OptionSlider;
using velmora::gui::Popup;
using velmora::gui::Resources;

namespace {

template <typename T>
std::shared_ptr<T> place(const std::shared_ptr<Sprite>& parent, std::shared_ptr<T> child, double x, double y) {
    child->setX(x);
    child->setY(y);
    parent->addChild(child);
    return child;
}

}  // namespace

TEST(WidgetGalleryTest, EveryWidgetOnOneScreen) {
    game_test::WidgetStage stage;
    auto& scene = stage.scene;

    // The design area's own backdrop, as the scenes stand on it.
    auto backdrop = std::make_shared<Sprite>();
    backdrop->graphics().drawSvg(Resources::getBackgroundGraphic());
    backdrop->setWidth(1200);
    backdrop->setHeight(900);
    place(scene, backdrop, -600, -450);

    auto popup = place(scene,
                       std::make_shared<Popup>("Welcome to your <b>first</b> hospital!<br>"
                                               "Build a <u>ward</u> next to a hallway.",
                                               [] {}),
                       -290, -310);
    popup->draw();
    auto confirmation = place(scene,
                              std::make_shared<Confirmation>(
                                  "Restart this level?", [] {}, [] {}, "Restart", "Cancel"),
                              300, -320);

    // Every button size the screens use, left to right.
    place(scene, std::make_shared<Button>(130, 60, 1.5, true, "Confirm", [] {}), -480, -120);
    place(scene, std::make_shared<Button>(200, 80, 2, true, "Next level", [] {}), -280, -120);
    place(scene, std::make_shared<Button>(150, 60, 2, true, "Music", [] {}), -70, -120);
    place(scene, std::make_shared<Button>(300, 60, 2, true, "Toggle fullscreen", [] {}), 180, -120);
    place(scene, std::make_shared<Button>(170, 60, 1.5, false, "Skip tutorial", [] {}), 450, -120);

    // An options row: the label button beside the slider.
    auto slider = place(scene, std::make_shared<OptionSlider>(0, 1, 0.35), -200, 60);
    place(scene, std::make_shared<Button>(150, 60, 2, true, "Sound", [] {}), -200 - slider->getTotalWidth() / 2 - 100,
          60);

    // The pause menu over a design area of its own, shown at a third of its
    // size around (350, 250); the frame's origin is that area's top-left.
    auto frame = place(scene, std::make_shared<Sprite>(), 350 - 200, 250 - 150);
    frame->setScaleX(1.0 / 3);
    frame->setScaleY(1.0 / 3);
    frame->setScrollRect(platform::geom::Rectangle{-600, -450, 1200, 900});
    auto behind = std::make_shared<Popup>("The board behind the menu", nullptr);
    behind->draw();
    frame->addChild(behind);
    auto menu = std::make_shared<Menu>();
    menu->addChild(std::make_shared<Button>(300, 105, 2, true, "Resume", [] {}));
    menu->addChild(std::make_shared<Button>(300, 105, 2, true, "Options", [] {}));
    menu->addChild(std::make_shared<Button>(300, 105, 2, true, "Quit level", [] {}));
    menu->updateGui();
    frame->addChild(menu);
    menu->show();
    stage.seconds(0.5);

    // The panels are opaque in their margins, the menu dims what is behind it.
    EXPECT_EQ(stage.pixel(popup->x() - popup->getWidth() / 2 + 8, popup->y()), 0xEDEDEDu);
    EXPECT_EQ(stage.pixel(confirmation->x() - confirmation->getWidth() / 2 + 8, confirmation->y()), 0xEDEDEDu);
    const auto dimmed = stage.pixel(350 - 500 / 3.0, 250 - 350 / 3.0);
    EXPECT_LT(dimmed & 0xFF, 0x80u);

    const std::string path = test_pictures::write(stage.driver, "widget_gallery.png");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::cout << "gallery: " << path << "\n";
}
