/*
 * Implements the out-of-line members of Value. Records and maps keep two parallel vectors, keys
 * and items, in insertion order. Lookups go through find, which scans the keys or, once reindex
 * has built the hash index at sixteen or more keys, asks the index. Every change to the key list
 * must keep that index in step: operator[] appends to it, and remove rebuilds it.
 */
#include "platform/storage/Value.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::storage {
namespace {

// One shared null, so that const readers can return a reference for a missing key or an index past
// the end.
const Value& nullValue() {
    static const Value v;
    return v;
}

// Below this many keys a scan is as quick as a hash and costs no memory.
constexpr std::size_t INDEXED_FROM = 16;

// NaN equals only NaN; every other pair must match bit for bit.
bool sameFloat(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // Bit equality keeps 0.0 and -0.0 apart, as a round trip must.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

Value Value::record(std::initializer_list<std::pair<std::string, Value>> fields) {
    Value v(Kind::Record);
    for (const auto& [key, value] : fields) v.set(key, value);
    return v;
}

int Value::asInt() const {
    if (kind_ == Kind::Integer) return int_;
    // The bounds are exclusive and the cast truncates toward zero, so 2147483647.9 gives
    // 2147483647, while 2147483648.0, NaN or infinity give 0.
    if (kind_ == Kind::Float && std::isfinite(float_) && float_ > -2147483649.0 && float_ < 2147483648.0) {
        return static_cast<int>(float_);
    }
    return 0;
}

double Value::asNumber() const {
    if (kind_ == Kind::Integer) return int_;
    if (kind_ == Kind::Float) return float_;
    return 0;
}

const std::string& Value::asText() const {
    static const std::string empty;
    return kind_ == Kind::Text ? text_ : empty;
}

std::ptrdiff_t Value::find(const std::string& key) const {
    if (!index_.empty()) {
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : it - keys_.begin();
}

// Clearing first means a value with fewer than sixteen keys keeps an empty index, and find then
// scans.
void Value::reindex() {
    index_.clear();
    if (keys_.size() < INDEXED_FROM) return;
    index_.reserve(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) index_.emplace(keys_[i], i);
}

bool Value::has(const std::string& key) const {
    return isKeyed() && find(key) >= 0;
}

const Value& Value::get(const std::string& key) const {
    if (!isKeyed()) return nullValue();
    const auto i = find(key);
    return i < 0 ? nullValue() : items_[static_cast<std::size_t>(i)];
}

// Adding the sixteenth key builds the whole index at once; each later key is added to it singly.
Value& Value::operator[](const std::string& key) {
    if (kind_ == Kind::Null) kind_ = Kind::Record;
    const auto i = find(key);
    if (i >= 0) return items_[static_cast<std::size_t>(i)];
    keys_.push_back(key);
    items_.emplace_back();
    if (!index_.empty()) {
        index_.emplace(key, keys_.size() - 1);
    } else if (keys_.size() >= INDEXED_FROM) {
        reindex();
    }
    return items_.back();
}

void Value::set(const std::string& key, Value value) {
    (*this)[key] = std::move(value);
}

// After the erase, positions past the removed key are stale, so the index is rebuilt; it empties
// if the count falls below sixteen.
bool Value::remove(const std::string& key) {
    const auto i = find(key);
    if (i < 0) return false;
    keys_.erase(keys_.begin() + i);
    items_.erase(items_.begin() + i);
    // The keys after it moved up one place.
    if (!index_.empty()) reindex();
    return true;
}

const Value& Value::at(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullValue();
}

// Unlike the const overload, an out-of-range index throws std::out_of_range from vector::at.
Value& Value::at(std::size_t index) {
    return items_.at(index);
}

void Value::push(Value value) {
    items_.push_back(std::move(value));
}

void Value::pushFront(Value value) {
    items_.insert(items_.begin(), std::move(value));
}

// Kinds must match, so Integer 1 never equals Float 1.0.
bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case Value::Kind::Null:
            return true;
        case Value::Kind::Boolean:
            return a.bool_ == b.bool_;
        case Value::Kind::Integer:
            return a.int_ == b.int_;
        case Value::Kind::Float:
            return sameFloat(a.float_, b.float_);
        case Value::Kind::Text:
            return a.text_ == b.text_;
        default:
            // Keyed values and sequences both land here; fields compare in order, and the index is
            // ignored.
            return a.keys_ == b.keys_ && a.items_ == b.items_;
    }
}

}  // namespace platform::storage
