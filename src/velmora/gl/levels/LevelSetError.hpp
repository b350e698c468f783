#pragma once

#include <stdexcept>
#include <string>

#include "velmora/gl/levels/SourceProblem.hpp"

namespace velmora::gl::levels {

// A level-set file the map cannot be built from. what() names the file and,
// as a level file's refusal does, the line and element where it stands:
// "file: line N: <element>: problem". problem() is the problem alone.
class LevelSetError : public std::runtime_error {
public:
    LevelSetError(const std::string& file, const std::string& problem)
        : LevelSetError(file, SourceProblem{0, "", problem}) {}
    LevelSetError(const std::string& file, const SourceProblem& where)
        : std::runtime_error(file + ": " + where.text()), file_(file), where_(where) {}

    const std::string& file() const { return file_; }
    const std::string& problem() const { return where_.problem; }
    // 0 when it is about the whole file.
    int line() const { return where_.line; }
    // Without brackets; empty for the whole file.
    const std::string& element() const { return where_.element; }

private:
    std::string file_;
    SourceProblem where_;
};

}  // namespace velmora::gl::levels
