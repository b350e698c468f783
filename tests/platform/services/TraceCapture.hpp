/*
 * Collects trace lines while an instance lives: the constructor installs a sink that appends each
 * line to lines and keeps the previous sink, which the destructor puts back.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/trace/Trace.hpp"

namespace quillory_test {

// Trace lines written while it lives.
class TraceCapture {
public:
    TraceCapture() {
        old_ = platform::trace::Trace::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceCapture() { platform::trace::Trace::setSink(old_); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    std::vector<std::string> lines;

private:
    platform::trace::Trace::Sink old_;
};

}  // namespace quillory_test
