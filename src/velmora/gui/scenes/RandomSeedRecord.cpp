#include "velmora/gui/scenes/RandomSeedRecord.hpp"

#include <optional>

#include "velmora/external/Storage.hpp"
#include "velmora/gl/SeedChain.hpp"

namespace velmora::gui::scenes {

using external::Storage;

std::string RandomSeedRecord::next(bool advance) {
    auto& record = Storage::getData(RECORD);
    std::optional<std::string> stored;
    // A stored value that is not text is no seed either: it is replaced.
    if (record.has(FIELD)) stored = record.get(FIELD).isText() ? record.get(FIELD).asText() : std::string();
    return gl::stepRandomSeed(stored, advance, [&record](const std::string& seed) {
        record[FIELD] = seed;
        Storage::flushData(RECORD);
    });
}

}  // namespace velmora::gui::scenes
