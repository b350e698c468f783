/*
 * Runs the rng command in process: seed "abc" and count 3 print four fixed lines, and missing,
 * non-numeric or unknown arguments return 2 with usage text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sim/Sim.hpp"

namespace {

TEST(SimRng, PrintsStateThenValues) {
    std::ostringstream out, err;
    EXPECT_EQ(sim::run({"rng", "abc", "3"}, out, err), 0);
    EXPECT_EQ(out.str(), "1325986368\n1415082057\n2050225121\n1758492532\n");
}

TEST(SimRng, BadArgumentsGiveUsage) {
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"rng"}, {"rng", "abc", "x"}, {"nope"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(sim::run(args, out, err), 2);
        EXPECT_NE(err.str().find("usage"), std::string::npos);
    }
}

}  // namespace
