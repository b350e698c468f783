#include "platform/storage/ValueSerializer.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // Straight onto the ordered map's list: its operator[] looks each key up
    // from the start, which makes a record of many keys quadratic to write.
    // The keys of a Value are unique already.
    auto& list = fields.get_ref<Json::object_t&>();
    list.reserve(v.keys().size());
    for (std::size_t i = 0; i < v.keys().size(); ++i) list.emplace_back(v.keys()[i], toJson(v.items()[i]));
    return fields;
}

// Reads JSON straight into Values, in document order. The ordered JSON
// document would look each key up from the start of its object, which made
// a record of many keys quadratic to read; a Value's own key lookup is not.
// Objects are kept as plain records here and the type tags are read
// afterwards, from the outside in, as the writer nested them.
class ValueBuilder : public nlohmann::json_sax<Json> {
public:
    bool null() override { return add(Value()); }
    bool boolean(bool value) override { return add(Value(value)); }
    bool number_integer(number_integer_t n) override {
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
            return add(Value(static_cast<int>(n)));
        }
        return add(Value(static_cast<double>(n)));
    }
    bool number_unsigned(number_unsigned_t n) override {
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return add(Value(static_cast<int>(n)));
        }
        return add(Value(static_cast<double>(n)));
    }
    bool number_float(number_float_t n, const string_t&) override { return add(Value(static_cast<double>(n))); }
    bool string(string_t& text) override { return add(Value(std::move(text))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        open.push_back({Value::record(), {}});
        return true;
    }
    bool key(string_t& name) override {
        open.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        open.push_back({Value::array(), {}});
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    Value take() { return std::move(root); }

private:
    struct Open {
        Value value;
        std::string key;
    };

    bool add(Value value) {
        if (open.empty()) {
            root = std::move(value);
        } else if (open.back().value.isRecord()) {
            open.back().value.set(open.back().key, std::move(value));
        } else {
            open.back().value.push(std::move(value));
        }
        return true;
    }
    bool close() {
        Value done = std::move(open.back().value);
        open.pop_back();
        return add(std::move(done));
    }

    std::vector<Open> open;
    Value root;
};

void readTags(Value& v);

// The record's fields, each with its tags read.
Value readFields(Value raw, Value into) {
    for (std::size_t i = 0; i < raw.keys().size(); ++i) {
        Value item = std::move(raw.at(i));
        readTags(item);
        into.set(raw.keys()[i], std::move(item));
    }
    return into;
}

// A value tagged by the writer ({"$map": {...}}, {"$list": [...]},
// {"$float": "NaN"}, {"$record": {...}}), or nothing when `v` is not one.
std::optional<Value> tagged(Value& v) {
    if (!v.isRecord() || v.keys().size() != 1) return std::nullopt;
    const std::string& tag = v.keys().front();
    Value& body = v.at(0);
    if (tag == MAP_TAG && body.isRecord()) return readFields(std::move(body), Value::map());
    if (tag == RECORD_TAG && body.isRecord()) return readFields(std::move(body), Value::record());
    if (tag == LIST_TAG && body.isArray()) {
        Value list = Value::list();
        for (std::size_t i = 0; i < body.size(); ++i) {
            Value item = std::move(body.at(i));
            readTags(item);
            list.push(std::move(item));
        }
        return list;
    }
    if (tag == FLOAT_TAG && body.isText()) {
        const auto& s = body.asText();
        if (s == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
        if (s == "Infinity") return Value(std::numeric_limits<double>::infinity());
        if (s == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
    }
    return std::nullopt;
}

// Turns the tagged objects inside a freshly read value into the kinds they
// stand for. The nesting is bounded by MAX_DEPTH, checked before parsing.
void readTags(Value& v) {
    if (auto t = tagged(v)) {
        v = std::move(*t);
        return;
    }
    if (v.isRecord() || v.isArray()) {
        for (std::size_t i = 0; i < v.size(); ++i) readTags(v.at(i));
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

std::optional<Value> ValueSerializer::decode(std::string_view text, std::size_t maxSize) {
    if (text.size() > maxSize || !depthWithin(text, MAX_DEPTH)) return std::nullopt;
    try {
        ValueBuilder builder;
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
        Value value = builder.take();
        readTags(value);
        return value;
    } catch (const std::exception&) {
        // Out of memory or a library surprise: bad input all the same.
        return std::nullopt;
    }
}

}  // namespace platform::storage
