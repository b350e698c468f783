#pragma once

#include <stdexcept>
#include <string>

namespace velmora::gl::levels {

// A level-set file the map cannot be built from. what() names the file and
// the problem; problem() is the problem alone.
class LevelSetError : public std::runtime_error {
public:
    LevelSetError(const std::string& file, const std::string& problem)
        : std::runtime_error(file + ": " + problem), file_(file), problem_(problem) {}

    const std::string& file() const { return file_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string problem_;
};

}  // namespace velmora::gl::levels
