#include "sim/JsonText.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "sim/TextEncoding.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Room.hpp"

namespace sim {

void appendJsonString(std::string& json, const std::string& text) {
    static const char* hex = "0123456789abcdef";
    json += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // JSON is UTF-8: a byte that is none is shown as the game shows
            // it, one U+FFFD each.
            const std::size_t length = utf8Sequence(std::string_view(text).substr(i));
            if (length == 0) {
                json += "\xEF\xBF\xBD";
            } else {
                json.append(text, i, length);
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\t':
                json += "\\t";
                break;
            case '\r':
                json += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    json += "\\u00";
                    json += hex[(c >> 4) & 0xf];
                    json += hex[c & 0xf];
                } else {
                    json += c;
                }
        }
    }
    json += '"';
}

void appendJsonNumber(std::string& json, double value) {
    // JSON has no infinities or NaN; nothing the tool prints can be one, but
    // the line must stay readable if it ever were.
    if (!std::isfinite(value)) {
        json += "null";
        return;
    }
    if (value == 0) value = 0;  // no "-0"
    // Fixed notation, never an exponent; the digits are still the shortest
    // that round-trip.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    json.append(buffer, result.ptr);
}

void appendBoardFields(std::string& json, const velmora::gl::Hospital& hospital) {
    const int size = hospital.getSize();
    std::vector<std::string> cells;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto room = hospital.getRoom(x, y);
            cells.push_back(room ? room->toString() : ".");
        }
    }
    json += ",\"grid\":";
    appendJsonArray(json, cells, [](const std::string& s) { return s; });
    std::string horizontal, vertical;
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x < size; ++x) horizontal += hospital.getHorizontalEdges()[x][y].isHallway ? '1' : '0';
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x <= size; ++x) vertical += hospital.getVerticalEdges()[x][y].isHallway ? '1' : '0';
    }
    json += ",\"h\":";
    appendJsonString(json, horizontal);
    json += ",\"v\":";
    appendJsonString(json, vertical);
}

}  // namespace sim
