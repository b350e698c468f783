#pragma once

#include <array>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gui {

// Every screen of the game, in index order. MAINMENU is the first scene
// shown; GAME and LEVEL are built by their callers for each launch and
// registered with the scene manager before they are shown.
enum class SceneNames { MAINMENU, GAME, OPTIONS, LEVELSELECT, TUTORIALS, LEVEL, ABOUT };

}  // namespace velmora::gui

template <>
struct velmora::EnumNames<velmora::gui::SceneNames> {
    static constexpr std::array<std::string_view, 7> names{"MAINMENU",  "GAME",  "OPTIONS", "LEVELSELECT",
                                                           "TUTORIALS", "LEVEL", "ABOUT"};
};
