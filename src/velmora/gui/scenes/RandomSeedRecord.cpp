#include "velmora/gui/scenes/RandomSeedRecord.hpp"

#include "velmora/Trace.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/SeedChain.hpp"

namespace velmora::gui::scenes {

using external::Storage;

std::string RandomSeedRecord::next(bool advance) {
    auto& record = Storage::getData(RECORD);
    const bool stored = record.has(FIELD);
    const bool valid = stored && record.get(FIELD).isText() && gl::isValidRandomSeed(record.get(FIELD).asText());
    if (!valid) {
        // A damaged value would seed the chain with whatever it holds; it
        // counts as no seed at all.
        if (stored) TRACE("seed.random: the stored seed is not eight letters A-Z; a new seed is made");
        record[FIELD] = gl::clockRandomSeed();
        Storage::flushData(RECORD);
    }
    if (advance) {
        record[FIELD] = gl::nextRandomSeed(record.get(FIELD).asText());
        Storage::flushData(RECORD);
    }
    return record.get(FIELD).asText();
}

}  // namespace velmora::gui::scenes
