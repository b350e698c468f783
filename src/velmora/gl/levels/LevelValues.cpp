/*
 * Parses the text forms of level-file values without depending on the process locale. Helpers trim
 * blanks and upper-case a to z. readInteger and readNumber read only what a text begins with and
 * ignore the rest. isPlainInteger and isPlainNumber require the trimmed text to be nothing else,
 * which tells whether a reader took the whole text. Blanks are the six ASCII whitespace characters
 * only.
 */
#include "velmora/gl/levels/LevelValues.hpp"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora::gl::levels {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The -1 for a non-hex character is the stop test used by isPlainInteger and readInteger.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string upperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool isPlainInteger(std::string_view text) {
    text = trimmed(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // A bare "0x" with no digit after it reads no digits and fails, while "0" alone is an ordinary
    // decimal digit.
    const bool hex = i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) i += 2;
    const std::size_t first = i;
    while (i < text.size() && (hex ? hexDigit(text[i]) >= 0 : isDigit(text[i]))) ++i;
    return i > first && i == text.size();
}

bool isPlainNumber(std::string_view text) {
    text = trimmed(text);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        return i - first;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits on both sides of the point count together, so "5", "5." and ".5" pass while "." alone
    // fails.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent needs digits after its optional sign: "1e" and "1e+" fail.
        if (digits() == 0) return false;
    }
    return i == text.size();
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // Hex is chosen only when a hex digit follows "0x". Otherwise the text reads as decimal and
    // stops at the x: "0xZ" and "0x" give 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0) {
        base = 16;
        i += 2;
    }
    // Accumulated as a negative number so that the most negative value fits.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? hexDigit(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) break;
        any = true;
        // Pins the value at the minimum when multiplying and subtracting would pass it, and later
        // digits keep it pinned. For base 10 and digit 9, the limit is -922337203685477579: that
        // value becomes -9223372036854775799, while -922337203685477580 is pinned.
        if (value < (lowest + digit) / base) {
            value = lowest;
        } else {
            value = value * base - digit;
        }
    }
    if (!any) return std::nullopt;
    if (negative) return value;
    // A positive text that reached the minimum lies beyond the largest value, so it returns the
    // maximum. "-9223372036854775808" returns the minimum exactly, and "9223372036854775808"
    // returns the maximum.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

double readNumber(std::string_view text) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Only decimal forms: no "inf", "nan" or hexadecimal floats.
    const bool digitFirst = i < text.size() && isDigit(text[i]);
    const bool pointFirst = i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]);
    if (!digitFirst && !pointFirst) return none;
    // A "0x" form is kept from strtod_l, which would read it as a hexadecimal float. It gives a
    // zero carrying the text's sign, matching a decimal read that stops at the x.
    if (digitFirst && text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        return (text[start] == '-') ? -0.0 : 0.0;
    }
    // Made once and reused, so "." is always the decimal point, whatever the process locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a NUL-terminated string, which a string_view does not provide, hence the
    // copy.
    const std::string copy(text.substr(start));
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    // Text after the number is ignored: "1.5kg" gives 1.5.
    return end == copy.c_str() ? none : value;
}

}  // namespace velmora::gl::levels
