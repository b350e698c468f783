#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// quillory-sim: the rules engine without a screen. Returns the exit status.
// Each command is a function of its arguments and the two streams, so tests
// run it in-process.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The rules report to analytics; without a screen every hit is dropped.
// Sets the reporter up once, unless it already is.
void quietAnalytics();

}  // namespace sim
