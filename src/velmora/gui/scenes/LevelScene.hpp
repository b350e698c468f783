#pragma once

namespace velmora::gui::scenes {

// What the information card asks of a scene that plays a level file rather
// than a random level. The level scene implements it beside deriving from
// Game; the card finds it by a dynamic cast, so a play scene that does not
// implement it is random mode.
class LevelScene {
public:
    virtual ~LevelScene() = default;

    // A tutorial may be skipped.
    virtual bool isSkippable() const = 0;
    // Tells the level select that the current level was skipped, when it may be.
    virtual void skip() = 0;
};

}  // namespace velmora::gui::scenes
