// A problem a level file repeats is traced where it first occurs and once
// more with its count: a file of a hundred thousand stray elements writes a
// few lines, not a hundred thousand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/levels/LevelTestSupport.hpp"

namespace quillory_test {
namespace {

using velmora::gl::levels::LevelFile;
using LevelFileRepeats = LevelFixture;

std::string repeated(const std::string& element, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += element;
    return out;
}

TEST_F(LevelFileRepeats, EachRepeatedProblemIsTracedOnceAndCounted) {
    const std::string text = "<level>\n<hallways>" + repeated("<door/>", 100000) + "</hallways>\n" +
                             "<tableau><handSize>1</handSize><force>" + repeated("<obstruction/>", 3) +
                             "</force></tableau>\n" + repeated("<tableau/>\n", 2) +
                             "<section><duration>-1</duration></section>\n</level>\n";
    std::string error;
    ASSERT_TRUE(LevelFile::parse(text, "levels/x/level_1.xml", error)) << error;
    const std::vector<std::string> ends = {
        ": levels/x/level_1.xml: line 2: <door>: invalid element in hallways",
        ": levels/x/level_1.xml: line 3: <obstruction>: only ward and booster can be forced rooms, skipped",
        ": levels/x/level_1.xml: line 4: <tableau>: a second tableau is ignored, the hand is dealt once",
        ": levels/x/level_1.xml: line 6: <duration>: a section duration of -1 reads as 0",
        ": levels/x/level_1.xml: a forced room that is neither ward nor booster: 3 times in all",
        ": levels/x/level_1.xml: a second tableau: 2 times in all",
        ": levels/x/level_1.xml: invalid element in hallways: 100000 times in all",
    };
    ASSERT_EQ(traces.size(), ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_TRUE(traces[i].ends_with(ends[i])) << traces[i];
}

}  // namespace
}  // namespace quillory_test
