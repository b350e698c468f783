#include "platform/trace/Trace.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/trace/Utf8.hpp"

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
    char32_t code = 0;
    const std::size_t length = utf8Sequence(text, code);
    // The C1 controls steer terminals as the C0 ones do.
    const bool control = code >= 0x80 && code <= 0x9F;
    return control ? 0 : length;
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
