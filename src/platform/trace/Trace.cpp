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
