#include "platform/trace/Trace.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::trace {

namespace {

struct Shared {
    std::recursive_mutex lock;
    Trace::Sink sink;
};

Shared& shared() {
    // Never torn down: the web worker, left behind at exit while it waits on
    // the network, may still write a line after static destruction.
    static Shared* const s = std::make_unique<Shared>().release();
    return *s;
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` that
// encodes a printable character, or 0.
std::size_t printableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The C1 controls steer terminals as the C0 ones do.
    const bool control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || control || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string Trace::printable(std::string_view text) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = printableSequence(text.substr(i))) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        out += "\\x";
        out += HEX[c >> 4];
        out += HEX[c & 15];
        ++i;
    }
    return out;
}

std::string_view Trace::fileName(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void Trace::write(std::string_view file, int line, std::string_view message) {
    std::string text;
    file = fileName(file);
    text.reserve(file.size() + message.size() + 16);
    text.append(file);
    text.push_back(':');
    text.append(std::to_string(line));
    text.append(": ");
    text.append(message);
    auto& s = shared();
    // Recursive: a sink may itself trace (a test that rethrows, a logger).
    std::lock_guard guard(s.lock);
    if (s.sink) {
        s.sink(text);
        return;
    }
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

Trace::Sink Trace::setSink(Sink sink) {
    auto& s = shared();
    std::lock_guard guard(s.lock);
    return std::exchange(s.sink, std::move(sink));
}

}  // namespace platform::trace
