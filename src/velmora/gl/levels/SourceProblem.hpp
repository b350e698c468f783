#pragma once

#include <string>

#include "velmora/Trace.hpp"

namespace velmora::gl::levels {

// One thing wrong with a content file, where it stands.
struct SourceProblem {
    int line = 0;         // 0 when it is about the whole file
    std::string element;  // its name as the file has it; empty for the whole file
    std::string problem;

    // "line N: <element>: problem", as far as the line and element are known;
    // the element quoted, so that a name of any length keeps the line short.
    std::string text() const {
        std::string out;
        if (line > 0) out += "line " + std::to_string(line) + ": ";
        if (!element.empty()) out += quoteElement(element) + ": ";
        return out + problem;
    }
};

}  // namespace velmora::gl::levels
