#include "velmora/gui/Scene.hpp"

namespace velmora::gui {

Scene::Scene(SceneManager* manager) : manager(manager) {}

}  // namespace velmora::gui
