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
    // The C1 controls steer terminals as the C0 ones do; the marks that
    // set the direction of text reorder what follows them on the line, so
    // a quote could make the rest of a message read backwards.
    const bool control = (code >= 0x80 && code <= 0x9F) || code == 0x200E || code == 0x200F || code == 0x061C ||
                         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return control ? 0 : length;
}

// The length of the character at the start of `text` as a quote counts it:
// a UTF-8 sequence, or one byte.
std::size_t characterLength(std::string_view text) {
    if (static_cast<unsigned char>(text[0]) < 0x80) return 1;
    char32_t code = 0;
    const std::size_t length = utf8Sequence(text, code);
    return length ? length : 1;
}

// Text written so that no byte of it can drive a terminal.
void appendPrintable(std::string& out, std::string_view text) {
    static const char* const HEX = "0123456789ABCDEF";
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
}

}  // namespace

std::size_t Trace::characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += characterLength(text.substr(i));
    return count;
}

std::string Trace::quote(std::string_view text, QuoteMarks marks, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t kept = 0; end < text.size() && kept < characters; ++kept) end += characterLength(text.substr(end));
    const char* open = "";
    const char* close = "";
    switch (marks) {
        case QuoteMarks::QUOTES:
            open = close = "\"";
            break;
        case QuoteMarks::ELEMENT:
            open = "<";
            close = ">";
            break;
        case QuoteMarks::WORD:
            open = close = "'";
            break;
        case QuoteMarks::BARE:
            break;
    }
    std::string out(open);
    appendPrintable(out, text.substr(0, end));
    if (end == text.size()) return out.append(close);
    // Counted from where the quote stopped: one pass over the text in all.
    std::size_t count = characters;
    for (std::size_t i = end; i < text.size(); ++count) i += characterLength(text.substr(i));
    return out.append("...").append(close).append(" (").append(std::to_string(count)).append(" characters)");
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
