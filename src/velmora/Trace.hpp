#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// One trace line on standard error: "File.cpp:LINE: message".
// Game logic that has to correct a value or skip something it cannot
// handle says so here and carries on. The lines go through the platform's
// trace facility, so the platform's own messages share the sink below.
void trace(std::string_view file, int line, std::string_view message);

// Tests capture trace lines by installing a sink; an empty sink restores
// standard error. Returns the previous sink.
using TraceSink = std::function<void(const std::string& line)>;
TraceSink setTraceSink(TraceSink sink);

// The file name without its folders, as trace lines show it.
std::string_view traceFileName(std::string_view path);

// Bytes from a file or the environment as a message may quote them: control
// characters (newlines included) and bytes that are not UTF-8 as \xNN, so a
// quote can neither drive the terminal nor split a message in two.
std::string printable(std::string_view text);

}  // namespace velmora

#define TRACE(msg) ::velmora::trace(__FILE__, __LINE__, (msg))
