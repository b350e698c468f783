#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/storage/SharedObject.hpp"
#include "platform/storage/Value.hpp"

namespace velmora::external {

// Everything the game remembers between runs, as named records of the
// platform's stored records. Never instantiated.
//
// The records and their fields (text = objectToString of the value):
//   "options"     "screen"         text of {fullscreen: Bool, rotate: Bool}
//                 "volumes"        text of {effect: Float, music: Float}
//                 "phaseDuration"  the record {period: Float} itself
//   "progress"    "dataHash"       plain text: MD5 of the level-set file
//                 "currentSet"     text of {island: Int, maxIsland: Int}
//                 "levelStatuses"  text of a map level path -> status record
//   "unlocks"     "unlocks"        text of {randomMode: Bool}
//   "seed.random" "seed"           plain text of 8 capital letters
class Storage {
public:
    Storage() = delete;

    static const std::string STORAGE_PREFIX;
    // The records opened in this run, keyed by their full name.
    static std::map<std::string, std::shared_ptr<platform::storage::SharedObject>> objectCache;

    // The data record of `name`, the same one for every caller in a run.
    static platform::storage::Value& getData(const std::string& name);
    // Writes `name` to disk; a failure is reported by the platform.
    static void flushData(const std::string& name);
    static std::string objectToString(const platform::storage::Value& value);
    // The value `text` holds when it is a record, map, list, array or text;
    // `defaultValue` for anything else. Never throws.
    static platform::storage::Value stringToObject(const std::string& text,
                                                   const platform::storage::Value& defaultValue);
    static std::shared_ptr<platform::storage::SharedObject> getObject(const std::string& name);
    // The most the file of the record `name` may hold: "progress" holds the
    // statuses of the largest level set the map reads; the others are
    // settings of a few hundred bytes.
    static std::size_t maxRecordBytes(const std::string& name);

    // Read-with-default: the field's text turned back into a value, or
    // `defaultValue` when the field is absent, null, not text, or its text
    // holds no object. When `defaultValue` is a record (a settings record),
    // the stored value is used only when it is a record with every field of
    // the default, each of the same kind (any number where the default has a
    // number); a stored field that fails this is damaged: the default is
    // used and written back, and a trace line names the record and field.
    static platform::storage::Value readField(const std::string& name, const std::string& field,
                                              const platform::storage::Value& defaultValue);
    // The same as readField, for callers that name the settings check.
    static platform::storage::Value readRecordField(const std::string& name, const std::string& field,
                                                    const platform::storage::Value& defaultValue);
    static bool hasShapeOf(const platform::storage::Value& value, const platform::storage::Value& shape);

    // Defaults of the settings records.
    static platform::storage::Value defaultScreen();
    static platform::storage::Value defaultVolumes();
    static platform::storage::Value defaultUnlocks();
    static platform::storage::Value defaultIslandState();
};

}  // namespace velmora::external
