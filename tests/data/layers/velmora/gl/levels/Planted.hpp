#pragma once

// A rules header that reaches for a scene: the include check must refuse it.
#include "velmora/gl/Phases.hpp"
#include "velmora/gui/scenes/Game.hpp"
