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

// Outside text (a file's names, values and texts, a path) as every message
// quotes it: printable, at most a few dozen characters and then its length,
// so a quote can neither drive the terminal, split a message in two, nor
// make it long. "text", <element>, and "path" (kept longer).
std::string quote(std::string_view text);
std::string quoteElement(std::string_view name);
std::string quotePath(std::string_view path);
// A file as the place a message starts with: bare, bounded as a quoted path.
std::string placePath(std::string_view path);
// A library's own reason, and a whole message from elsewhere (an
// exception's text): bare, printable and bounded.
std::string reason(std::string_view text);
std::string message(std::string_view text);

}  // namespace velmora

#define TRACE(msg) ::velmora::trace(__FILE__, __LINE__, (msg))
