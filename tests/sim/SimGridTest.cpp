#include <gtest/gtest.h>

#include <sstream>

#include "sim/Sim.hpp"

namespace {

TEST(SimGrid, PrintsTheGridAndTheValidCells) {
    std::ostringstream out, err;
    ASSERT_EQ(sim::run({"grid", "abc"}, out, err), 0);
    const std::string empty = "[          ]\t";
    const std::string row = "\t" + empty + empty + empty + empty + empty + "\n";
    const std::string lobbyRow = "\t" + empty + empty + empty + empty + "[   supp   ]\t\n";
    EXPECT_EQ(out.str(), "grid:\n" + row + row + lobbyRow + row + row +
                             "\t\nvalid build cells: (3, 1) (3, 2) (3, 3) (4, 1) (4, 3)\n");
    EXPECT_TRUE(err.str().empty());
}

TEST(SimGrid, NeedsExactlyOneSeed) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"grid"}, {"grid", "a", "b"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(sim::run(args, out, err), 2);
        EXPECT_NE(err.str().find("quillory-sim grid SEED"), std::string::npos);
    }
}

}  // namespace
