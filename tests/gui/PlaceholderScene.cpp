/*
 * Builds a test scene that shows its name as a non-selectable text centred on the scene's origin.
 * Escape goes back by popping the current scene from its manager.
 */
#include "gui/PlaceholderScene.hpp"

#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"

namespace game_test {

using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::events::KeyboardEvent;
using velmora::gui::Resources;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;

PlaceholderScene::PlaceholderScene(SceneManager* manager, SceneNames name) : Scene(manager), name_(name) {
    title_ = std::make_shared<TextField>();
    title_->setDefaultTextFormat(*Resources::getFormat());
    title_->setAutoSize(TextFieldAutoSize::LEFT);
    title_->setSelectable(false);
    title_->setText(velmora::enumString(name));
    // Centred only after the text is set, because with LEFT autosize the width and height come
    // from the text.
    title_->setX(-title_->width() / 2);
    title_->setY(-title_->height() / 2);
    addChild(title_);
}

void PlaceholderScene::eventKeyDown(KeyboardEvent& event) {
    // Any other key is ignored.
    if (event.keyCode == KeyboardEvent::ESCAPE) manager->popCurrentScene();
}

}  // namespace game_test
