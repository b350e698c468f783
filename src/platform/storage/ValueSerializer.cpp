#include "platform/storage/ValueSerializer.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform::storage {
namespace {

// Ordered, so records and maps keep their key order through a round trip.
using Json = nlohmann::ordered_json;

const char* const MAP_TAG = "$map";
const char* const LIST_TAG = "$list";
const char* const FLOAT_TAG = "$float";
const char* const RECORD_TAG = "$record";

Json keyedToJson(const Value& v);

Json toJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return nullptr;
        case Value::Kind::Boolean:
            return v.asBool();
        case Value::Kind::Integer:
            return v.asInt();
        case Value::Kind::Float: {
            const double d = v.asNumber();
            if (std::isnan(d)) return Json{{FLOAT_TAG, "NaN"}};
            if (std::isinf(d)) return Json{{FLOAT_TAG, d > 0 ? "Infinity" : "-Infinity"}};
            return d;
        }
        case Value::Kind::Text:
            return v.asText();
        case Value::Kind::Record: {
            Json fields = keyedToJson(v);
            // A record with a single key that starts with '$' would read
            // back as a tagged value: wrap it.
            if (v.keys().size() == 1 && !v.keys().front().empty() && v.keys().front()[0] == '$') {
                return Json{{RECORD_TAG, std::move(fields)}};
            }
            return fields;
        }
        case Value::Kind::Map:
            return Json{{MAP_TAG, keyedToJson(v)}};
        case Value::Kind::List:
        case Value::Kind::Array: {
            Json items = Json::array();
            for (const auto& item : v.items()) items.push_back(toJson(item));
            if (v.isList()) return Json{{LIST_TAG, std::move(items)}};
            return items;
        }
    }
    return nullptr;
}

Json keyedToJson(const Value& v) {
    Json fields = Json::object();
    for (std::size_t i = 0; i < v.keys().size(); ++i) fields[v.keys()[i]] = toJson(v.items()[i]);
    return fields;
}

Value fromJson(const Json& j);

Value keyedFromJson(const Json& j, Value into) {
    for (auto it = j.begin(); it != j.end(); ++it) into.set(it.key(), fromJson(it.value()));
    return into;
}

std::optional<Value> taggedFromJson(const std::string& tag, const Json& body) {
    if (tag == MAP_TAG && body.is_object()) return keyedFromJson(body, Value::map());
    if (tag == RECORD_TAG && body.is_object()) return keyedFromJson(body, Value::record());
    if (tag == LIST_TAG && body.is_array()) {
        Value list = Value::list();
        for (const auto& item : body) list.push(fromJson(item));
        return list;
    }
    if (tag == FLOAT_TAG && body.is_string()) {
        const auto& s = body.get_ref<const std::string&>();
        if (s == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
        if (s == "Infinity") return Value(std::numeric_limits<double>::infinity());
        if (s == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
    }
    return std::nullopt;
}

Value fromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return j.get<bool>();
        case Json::value_t::number_integer: {
            const auto n = j.get<std::int64_t>();
            if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
                return static_cast<int>(n);
            }
            return static_cast<double>(n);
        }
        case Json::value_t::number_unsigned: {
            const auto n = j.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return static_cast<int>(n);
            return static_cast<double>(n);
        }
        case Json::value_t::number_float:
            return j.get<double>();
        case Json::value_t::string:
            return j.get<std::string>();
        case Json::value_t::array: {
            Value array = Value::array();
            for (const auto& item : j) array.push(fromJson(item));
            return array;
        }
        case Json::value_t::object:
            if (j.size() == 1) {
                const auto first = j.begin();
                if (auto tagged = taggedFromJson(first.key(), first.value())) return *tagged;
            }
            return keyedFromJson(j, Value::record());
        default:
            return Value();
    }
}

// Counts bracket nesting outside strings, so that a hostile file cannot
// drive the parser's recursion deep enough to overflow the stack.
bool depthWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::string ValueSerializer::encode(const Value& value) {
    // Text that is not valid UTF-8 is written with replacement characters
    // rather than failing the whole record.
    return toJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Value> ValueSerializer::decode(std::string_view text) {
    if (text.size() > MAX_TEXT_SIZE || !depthWithin(text, MAX_DEPTH)) return std::nullopt;
    try {
        const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return fromJson(j);
    } catch (const std::exception&) {
        // Out of memory or a library surprise: bad input all the same.
        return std::nullopt;
    }
}

}  // namespace platform::storage
