/*
 * Shows a scene's name as one non-selectable text field centred on the scene's origin, and pops
 * back to the previous scene on Escape.
 */
#include "velmora/gui/scenes/PlaceholderScene.hpp"

#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"

namespace velmora::gui::scenes {

using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::events::KeyboardEvent;

PlaceholderScene::PlaceholderScene(SceneManager* manager, SceneNames name) : Scene(manager), name_(name) {
    title_ = std::make_shared<TextField>();
    title_->setDefaultTextFormat(*Resources::getFormat());
    title_->setAutoSize(TextFieldAutoSize::LEFT);
    title_->setSelectable(false);
    title_->setText(enumString(name));
    // The offsets use the width and height measured after setText, so with auto-size the text's
    // centre lands on the origin.
    title_->setX(-title_->width() / 2);
    title_->setY(-title_->height() / 2);
    addChild(title_);
}

void PlaceholderScene::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode == KeyboardEvent::ESCAPE) manager->popCurrentScene();
}

}  // namespace velmora::gui::scenes
