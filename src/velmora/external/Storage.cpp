#include "velmora/external/Storage.hpp"

#include <exception>
#include <utility>

#include "platform/storage/ValueSerializer.hpp"
#include "velmora/Trace.hpp"
#include "velmora/gl/levels/Progress.hpp"

namespace velmora::external {

using platform::storage::Value;

const std::string Storage::STORAGE_PREFIX = "velmora";
std::map<std::string, std::shared_ptr<platform::storage::SharedObject>> Storage::objectCache;

std::shared_ptr<platform::storage::SharedObject> Storage::getObject(const std::string& name) {
    const std::string key = STORAGE_PREFIX + "." + name;
    if (auto it = objectCache.find(key); it != objectCache.end()) return it->second;
    auto object = platform::storage::SharedObject::getLocal(key, maxRecordBytes(name));
    objectCache[key] = object;
    return object;
}

std::size_t Storage::maxRecordBytes(const std::string& name) {
    if (name == "progress") return gl::levels::Progress::MAX_RECORD_BYTES;
    return platform::storage::SharedObject::DEFAULT_MAX_BYTES;
}

Value& Storage::getData(const std::string& name) {
    return getObject(name)->data();
}

void Storage::flushData(const std::string& name) {
    getObject(name)->flush();
}

std::string Storage::objectToString(const Value& value) {
    return platform::storage::ValueSerializer::encode(value);
}

Value Storage::stringToObject(const std::string& text, const Value& defaultValue) {
    try {
        // A field's text is never longer than its record.
        auto value = platform::storage::ValueSerializer::decode(text, gl::levels::Progress::MAX_RECORD_BYTES);
        if (!value) return defaultValue;
        switch (value->kind()) {
            case Value::Kind::Record:
            case Value::Kind::Map:
            case Value::Kind::List:
            case Value::Kind::Array:
            case Value::Kind::Text:
                return *value;
            default:
                return defaultValue;
        }
    } catch (const std::exception&) {
        return defaultValue;
    }
}

Value Storage::readField(const std::string& name, const std::string& field, const Value& defaultValue) {
    const Value& stored = getData(name).get(field);
    if (!defaultValue.isRecord()) {
        if (!stored.isText()) return defaultValue;
        return stringToObject(stored.asText(), defaultValue);
    }
    // A settings record: every field of the default, each of the same kind,
    // or it is not used at all. A text where a number belongs would read as
    // 0, a missing flag as false, and nobody would know why.
    if (stored.isNull()) return defaultValue;  // never written: the first run
    if (stored.isText()) {
        // Not through stringToObject: text that does not decode must count as
        // damage, not pass as the default it falls back to.
        auto value = platform::storage::ValueSerializer::decode(stored.asText());
        if (value && hasShapeOf(*value, defaultValue)) return std::move(*value);
    }
    TRACE("Stored record " + quote(name) + ": the field " + quote(field) +
          " is damaged; its default is used and written back");
    getData(name).set(field, objectToString(defaultValue));
    flushData(name);
    return defaultValue;
}

bool Storage::hasShapeOf(const Value& value, const Value& shape) {
    if (!value.isRecord()) return false;
    for (const auto& key : shape.keys()) {
        const Value& want = shape.get(key);
        const Value& got = value.get(key);
        const bool same = want.isNumber() ? got.isNumber() : got.kind() == want.kind();
        if (!same) return false;
    }
    return true;
}

Value Storage::readRecordField(const std::string& name, const std::string& field, const Value& defaultValue) {
    // readField checks the shape of every settings record itself.
    return readField(name, field, defaultValue);
}

Value Storage::defaultScreen() {
    return Value::record({{"fullscreen", false}, {"rotate", false}});
}

Value Storage::defaultVolumes() {
    return Value::record({{"effect", 0.5}, {"music", 0.5}});
}

Value Storage::defaultUnlocks() {
    return Value::record({{"randomMode", false}});
}

Value Storage::defaultIslandState() {
    return Value::record({{"island", 0}, {"maxIsland", 0}});
}

}  // namespace velmora::external
