#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/Value.hpp"

namespace platform::storage {

// Turns values into JSON text and back. Records are plain JSON objects,
// arrays plain JSON arrays; the other kinds that JSON cannot tell apart
// carry a tag: {"$map": {...}}, {"$list": [...]}, {"$float": "NaN"} (and
// "Infinity", "-Infinity"), and a record whose keys would look like a tag
// is wrapped as {"$record": {...}}. Floats are written so that they come
// back bit for bit.
class ValueSerializer {
public:
    // Stored values are shallow; anything deeper is not ours.
    static constexpr std::size_t MAX_DEPTH = 64;
    // The text a settings record may hold; a record that holds more says
    // how much when it is read (see SharedObject).
    static constexpr std::size_t MAX_TEXT_SIZE = 1 << 20;

    static std::string encode(const Value& value);
    // Never throws: malformed JSON, too deep text or text longer than
    // `maxSize` gives nothing.
    static std::optional<Value> decode(std::string_view text, std::size_t maxSize = MAX_TEXT_SIZE);
};

}  // namespace platform::storage
