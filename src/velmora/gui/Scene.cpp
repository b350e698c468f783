/*
 * Tracks a scene's transient pieces by weak reference, so answered pieces can die freely and
 * closeTransients removes only those still shown.
 */
#include "velmora/gui/Scene.hpp"

namespace velmora::gui {

Scene::Scene(SceneManager* manager) : manager(manager) {}

void Scene::addTransient(const std::shared_ptr<platform::display::DisplayObject>& piece) {
    // Pieces answered since (and gone) make room first.
    std::erase_if(transients_, [](const auto& weak) { return weak.expired(); });
    transients_.push_back(piece);
}

void Scene::closeTransients() {
    auto pieces = std::move(transients_);
    transients_.clear();
    for (const auto& weak : pieces) {
        auto piece = weak.lock();
        // A piece already moved to another parent is left where it is.
        if (piece && piece->parent() == this) removeChild(piece.get());
    }
}

}  // namespace velmora::gui
