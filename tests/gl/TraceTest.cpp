/*
 * Checks that TRACE sends one line, the file's base name, its line and the message, to a sink that
 * can be swapped, and that numberToText writes a double with at most ten significant digits, whole
 * values with no decimal point.
 */
#include "velmora/Trace.hpp"

#include <gtest/gtest.h>

#include "velmora/NumberText.hpp"

namespace {

TEST(Trace, LineCarriesFileLineAndMessage) {
    std::vector<std::string> lines;
    // setTraceSink returns the sink it replaces, which is put back afterwards so later traces are
    // not captured here.
    auto previous = velmora::setTraceSink([&](const std::string& l) { lines.push_back(l); });
    const int line = __LINE__ + 1;
    TRACE("PatientQueue: queueLeeway was decreased past 0. Manually Set to 0");
    velmora::setTraceSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "TraceTest.cpp:" + std::to_string(line) +
                            ": PatientQueue: queueLeeway was decreased past 0. Manually Set to 0");
}

TEST(NumberText, TenSignificantDigitsWholeNumbersBare) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.1 + 0.2 comes out as 0.3 at ten digits, -0.0 as "0", and 1e21 takes an exponent.
    const Case cases[] = {{3, "3"},          {-2, "-2"},      {1.5, "1.5"},          {1.0 / 3, "0.3333333333"},
                          {0.1 + 0.2, "0.3"}, {-0.0, "0"},    {1200, "1200"},        {2147483647, "2147483647"},
                          {1e21, "1e+21"},   {0.25, "0.25"}};
    for (const auto& c : cases) EXPECT_EQ(velmora::numberToText(c.value), c.text) << c.value;
}

}  // namespace
