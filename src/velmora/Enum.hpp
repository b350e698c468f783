#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// Every game enum declares its value names, in declaration order, by
// specialising EnumNames:
//
//   enum class DiseaseType { RED, GREEN, ... };
//   template <> struct EnumNames<DiseaseType> {
//       static constexpr std::array<std::string_view, 6> names{"RED", "GREEN", ...};
//   };
//
// An enum's index is its place in that list; every table, map walk and
// random pick over an enum follows the index order.
template <typename E>
struct EnumNames;

template <typename E>
constexpr std::size_t enumCount() {
    return EnumNames<E>::names.size();
}

template <typename E>
constexpr std::size_t enumIndex(E value) {
    return static_cast<std::size_t>(value);
}

template <typename E>
constexpr E enumFromIndex(std::size_t index) {
    return static_cast<E>(index);
}

template <typename E>
constexpr std::string_view enumName(E value) {
    return EnumNames<E>::names[enumIndex(value)];
}

template <typename E>
std::string enumString(E value) {
    return std::string(enumName(value));
}

// Looking a value up by a name that is none of its names fails with
// "Invalid constructor".
template <typename E>
E enumFromName(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return enumFromIndex<E>(i);
    }
    throw std::invalid_argument("Invalid constructor");
}

// All values in index order.
template <typename E>
constexpr std::array<E, enumCount<E>()> enumValues() {
    std::array<E, enumCount<E>()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = enumFromIndex<E>(i);
    return out;
}

// A map keyed by an enum: one entry for every value from construction on,
// walked in index order.
template <typename E, typename V>
class EnumMap {
public:
    EnumMap() : values_{} {}
    explicit EnumMap(const V& fill) { values_.fill(fill); }

    V& operator[](E key) { return values_[enumIndex(key)]; }
    const V& operator[](E key) const { return values_[enumIndex(key)]; }

    static constexpr std::size_t size() { return enumCount<E>(); }

    // Walk (key, value) in index order.
    template <typename F>
    void forEach(F&& f) const {
        for (std::size_t i = 0; i < values_.size(); ++i) f(enumFromIndex<E>(i), values_[i]);
    }
    template <typename F>
    void forEach(F&& f) {
        for (std::size_t i = 0; i < values_.size(); ++i) f(enumFromIndex<E>(i), values_[i]);
    }

    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    bool operator==(const EnumMap&) const = default;

private:
    std::array<V, enumCount<E>()> values_;
};

}  // namespace velmora
