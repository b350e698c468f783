#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "sim/Sim.hpp"

namespace sim_test {

// One run of the command-line tool, in process: its status and both outputs.
struct Run {
    int status;
    std::string out;
    std::string err;
};

inline Run sim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = sim::run(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace sim_test
