/*
 * Converts LevelStatus to and from the storage Value records of the progress record, and copies
 * status maps deeply. toValue writes every field under its own name, with a null nextLevel when
 * there is none. fromValue accepts a record only when every field it needs is present with the
 * right kind, and rejects the whole record otherwise rather than filling in defaults.
 * statusesToValue keys each status by its level file, and copyStatuses gives each entry an object
 * of its own.
 */
#include "velmora/gl/levels/LevelStatus.hpp"

#include <cmath>
#include <limits>

namespace velmora::gl::levels {

using platform::storage::Value;

namespace {

// A whole number that fits an Int; a float that is whole counts, since the
// serializer may give back either form.
std::optional<int> wholeNumber(const Value& value) {
    if (value.isInt()) return value.asInt();
    if (!value.isFloat()) return std::nullopt;
    const double d = value.asNumber();
    // A float must be finite, whole and within int range: 3.0 gives 3, while 2.5, 3e10 and NaN
    // give nothing.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

Value LevelStatus::toValue() const {
    Value links = Value::list();
    // Links keep their order, so the most recently added file is still first when the record is
    // read back.
    for (const auto& file : allowsAccessTo) links.push(file);
    return Value::record({{"tutorial", tutorial},
                          {"allowedAccess", allowedAccess},
                          {"name", name},
                          {"completed", completed},
                          {"nextLevel", nextLevel ? Value(*nextLevel) : Value()},
                          {"allowsAccessTo", links},
                          {"optional", optional},
                          {"newLevel", newLevel},
                          {"setNum", setNum}});
}

std::optional<LevelStatus> LevelStatus::fromValue(const Value& value) {
    if (!value.isKeyed()) return std::nullopt;
    // Any value that is not a bool, such as the number 1, rejects the whole record.
    for (const char* key : {"tutorial", "allowedAccess", "completed", "optional", "newLevel"}) {
        if (!value.get(key).isBool()) return std::nullopt;
    }
    const Value& name = value.get("name");
    const Value& next = value.get("nextLevel");
    const Value& links = value.get("allowsAccessTo");
    const auto setNum = wholeNumber(value.get("setNum"));
    // setNum goes through wholeNumber, so a 2.0 that the serializer gives back as a float still
    // reads as 2.
    if (!name.isText() || !(next.isNull() || next.isText()) || !links.isSequence() || !setNum) return std::nullopt;
    // A field that is present but null reads like an absent one elsewhere;
    // nextLevel is the one field where null is a value, so it must be there.
    if (!value.has("nextLevel")) return std::nullopt;

    LevelStatus status;
    status.tutorial = value.get("tutorial").asBool();
    status.allowedAccess = value.get("allowedAccess").asBool();
    status.name = name.asText();
    status.completed = value.get("completed").asBool();
    if (next.isText()) status.nextLevel = next.asText();
    // A single link that is not text rejects the whole record rather than being skipped.
    for (const auto& link : links.items()) {
        if (!link.isText()) return std::nullopt;
        status.allowsAccessTo.push_back(link.asText());
    }
    status.optional = value.get("optional").asBool();
    status.newLevel = value.get("newLevel").asBool();
    status.setNum = *setNum;
    return status;
}

Value statusesToValue(const LevelStatusMap& statuses) {
    Value map = Value::map();
    for (const auto& [file, status] : statuses) map.set(file, status->toValue());
    return map;
}

LevelStatusMap copyStatuses(const LevelStatusMap& statuses) {
    LevelStatusMap copy;
    // A new object for each status, so changing a status in the copy leaves the source map's
    // status unchanged.
    for (const auto& [file, status] : statuses) copy[file] = std::make_shared<LevelStatus>(*status);
    return copy;
}

}  // namespace velmora::gl::levels
