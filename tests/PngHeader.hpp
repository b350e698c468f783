#pragma once

// The first bytes of a PNG file: its signature and its IHDR chunk, which
// declares the picture's width and height. A file cut after them is enough
// to show that a picture is judged by its header before it is decoded.

#include <cstdint>
#include <string>

namespace test_png {

// The CRC that ends a PNG chunk (CRC-32, over its type and data).
inline std::uint32_t chunkCrc(const std::string& typeAndData) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (unsigned char byte : typeAndData) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) ? (crc >> 1) ^ 0xEDB88320U : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFU;
}

inline std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

inline std::string signature() {
    return std::string("\x89PNG\r\n\x1A\n", 8);
}

// A chunk as a PNG file holds it: length, type, data, CRC.
inline std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(chunkCrc(type + data));
}

// The signature and an IHDR declaring `width` x `height` pixels of 8-bit
// RGBA, and nothing after them.
inline std::string header(std::uint32_t width, std::uint32_t height) {
    return signature() + chunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5));
}

}  // namespace test_png
