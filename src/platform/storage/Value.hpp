#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::storage {

// A value as the stored records and the value serializer see it: null,
// Boolean, 32-bit integer, float, text, record (named fields), map keyed by
// text, linked list and array, nested in any way. Records and maps keep
// their keys in the order they were first set, so a round trip through the
// serializer gives the same order back.
//
// Values are plain values: copying one copies everything inside it. A
// stored record's data is shared by handing out a reference to the one
// Value its shared object owns. As with std::vector, a reference to a field
// or item stays valid only until a field or item is added to or removed
// from the same value.
class Value {
public:
    enum class Kind { Null, Boolean, Integer, Float, Text, Record, Map, List, Array };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : kind_(Kind::Boolean), bool_(b) {}
    Value(int i) : kind_(Kind::Integer), int_(i) {}
    Value(double d) : kind_(Kind::Float), float_(d) {}
    Value(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    Value(const char* s) : kind_(Kind::Text), text_(s) {}

    static Value record() { return Value(Kind::Record); }
    // A record with these fields, in this order.
    static Value record(std::initializer_list<std::pair<std::string, Value>> fields);
    static Value map() { return Value(Kind::Map); }
    static Value list() { return Value(Kind::List); }
    static Value array() { return Value(Kind::Array); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Boolean; }
    bool isInt() const { return kind_ == Kind::Integer; }
    bool isFloat() const { return kind_ == Kind::Float; }
    // Integers and floats both: a float that happens to be whole may be
    // stored either way, so readers of numbers accept both.
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Float; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isRecord() const { return kind_ == Kind::Record; }
    bool isMap() const { return kind_ == Kind::Map; }
    bool isList() const { return kind_ == Kind::List; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isKeyed() const { return kind_ == Kind::Record || kind_ == Kind::Map; }
    bool isSequence() const { return kind_ == Kind::List || kind_ == Kind::Array; }

    // The readers give a neutral value for the wrong kind: false, 0, "".
    bool asBool() const { return kind_ == Kind::Boolean && bool_; }
    int asInt() const;
    double asNumber() const;
    const std::string& asText() const;

    // Records and maps. get() of a missing key, or on a value that is not
    // keyed, gives null. operator[] adds a missing key holding null; on a
    // null value it first turns the value into an empty record.
    bool has(const std::string& key) const;
    const Value& get(const std::string& key) const;
    Value& operator[](const std::string& key);
    void set(const std::string& key, Value value);
    bool remove(const std::string& key);
    const std::vector<std::string>& keys() const { return keys_; }

    // Lists and arrays (and the values of records and maps, in key order).
    std::size_t size() const { return items_.size(); }
    const Value& at(std::size_t index) const;
    Value& at(std::size_t index);
    void push(Value value);
    void pushFront(Value value);
    const std::vector<Value>& items() const { return items_; }

    // Same kind and same contents, keys in the same order. A float equals
    // itself even when it is NaN, so a round trip of NaN compares equal.
    friend bool operator==(const Value& a, const Value& b);

private:
    explicit Value(Kind kind) : kind_(kind) {}
    // The position of `key` in keys_, or -1.
    std::ptrdiff_t find(const std::string& key) const;
    void reindex();

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::int32_t int_ = 0;
    double float_ = 0;
    std::string text_;
    std::vector<std::string> keys_;  // records and maps: keys_[i] names items_[i]
    std::vector<Value> items_;
    // Position of each key, kept only for records and maps of many keys: a
    // stored file of many thousand keys must not take a scan per key to read.
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace platform::storage
