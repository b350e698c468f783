/*
 * Each function here forwards unchanged to its platform::trace counterpart. The game keeps its own
 * names while formatting, bounding and the output sink all live in the platform.
 */
#include "velmora/Trace.hpp"

#include "platform/trace/Trace.hpp"

namespace velmora {

// The game writes through the platform's one facility, so a test's sink sees
// the lines of both.

std::string_view traceFileName(std::string_view path) {
    // Strips the folders, as trace lines show a file.
    return platform::trace::Trace::fileName(path);
}

void trace(std::string_view file, int line, std::string_view message) {
    platform::trace::Trace::write(file, line, message);
}

// The previous sink comes back, so a test can reinstall it when done.
TraceSink setTraceSink(TraceSink sink) {
    return platform::trace::Trace::setSink(std::move(sink));
}

// The quoting functions differ only in which platform rule bounds the text.
std::string quote(std::string_view text) {
    return platform::trace::quote(text);
}

std::string quoteElement(std::string_view name) {
    return platform::trace::quoteElement(name);
}

std::string quotePath(std::string_view path) {
    return platform::trace::quotePath(path);
}

std::string reason(std::string_view text) {
    return platform::trace::reason(text);
}

std::string message(std::string_view text) {
    return platform::trace::message(text);
}

std::string placePath(std::string_view path) {
    return platform::trace::placePath(path);
}

}  // namespace velmora
