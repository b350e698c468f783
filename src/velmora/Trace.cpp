#include "velmora/Trace.hpp"

#include <cstdio>
#include <utility>

namespace velmora {
namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}
}  // namespace

std::string_view traceFileName(std::string_view path) {
    auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void trace(std::string_view file, int line, std::string_view message) {
    std::string text;
    text.reserve(file.size() + message.size() + 16);
    text.append(traceFileName(file));
    text.push_back(':');
    text.append(std::to_string(line));
    text.append(": ");
    text.append(message);
    if (auto& s = sink()) {
        s(text);
        return;
    }
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

TraceSink setTraceSink(TraceSink s) {
    return std::exchange(sink(), std::move(s));
}

}  // namespace velmora
