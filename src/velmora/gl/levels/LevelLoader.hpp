#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LoadedLevel.hpp"

namespace velmora::gl {
class Hospital;
class Room;
class Tableau;
}  // namespace velmora::gl

namespace velmora::gl::levels {

// Sets up a level from its file on a new hospital and hand, before
// Hospital::init, in the order the level scene and the tools share: the
// hospital (seeded with the level seed, typed with the level's type text),
// its hand, then the file, then Hospital::init.
class LevelLoader {
public:
    // Builds what a checked file describes, element by element in file
    // order (rooms, hallways, the patient generator and its sections, the
    // hand's generator and starting hand, end condition, description), then
    // the fixed arrivals of the tutorial turns. Each booster with an area
    // takes one draw from the hospital's stream as it is built. Cannot fail.
    static LoadedLevel apply(const LevelFile& file, const std::string& path, Hospital& hospital, Tableau& tableau);

    // A new room as the file describes it; a booster with an area draws its
    // shape from the hospital's stream now, one draw whether the list has
    // one piece or many.
    static std::shared_ptr<Room> buildRoom(const LevelFile::RoomSpec& spec, Hospital& hospital);

    // parse, then apply. Nothing, with `error` set, when the file is refused;
    // the hospital and hand are then untouched.
    static std::optional<LoadedLevel> load(const std::string& text, const std::string& path, Hospital& hospital,
                                           Tableau& tableau, std::string& error);
};

}  // namespace velmora::gl::levels
