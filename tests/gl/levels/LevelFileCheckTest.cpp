/*
 * Checks LevelFileCheck::problems on level texts parsed by LevelFile::parse. Each problem's text
 * names the line, the element and what the board, the tutorial or the game makes of the value. One
 * test covers rooms outside the 5 x 5 grid, tutorial build ids beyond the hand and patient ids
 * beyond what arrivals can bring. The other covers numbers that are not plain, with the value the
 * game reads in their place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelFileCheck.hpp"

namespace {

using velmora::gl::levels::LevelFile;
using velmora::gl::levels::LevelFileCheck;

// The body of a level, one element a line from line 2.
std::vector<std::string> problemsOf(const std::string& body) {
    std::string error;
    const auto level = LevelFile::parse("<level>\n" + body + "</level>\n", "levels/t/tutorial_t.xml", error);
    // A body that fails to parse fails its case and yields no problems.
    EXPECT_TRUE(level) << error;
    std::vector<std::string> lines;
    if (!level) return lines;
    // Problems are compared as their text() lines, in the order problems() gives them.
    for (const auto& problem : LevelFileCheck::problems(*level)) lines.push_back(problem.text());
    return lines;
}

TEST(LevelFileCheck, WhatTheBoardOrTheTutorialCannotDoIsNamed) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> problems;
    };
    // A hand of 3 makes build ids 0 to 2 valid, so id 2 passes and id 3 is named.
    const std::string hand = "<tableau><handSize>3</handSize></tableau>\n";
    // The lobby at (0, 9) is not named, while other rooms must lie in 0 to 4 on each axis. Patient
    // ids count from 0: turn 0 brings 2 patients, so patient 1 exists and patient 2 does not. Turn
    // 1 adds one more, allowing ids up to 2. With random arrivals, turns 0 and 1 bring at most 60,
    // ids 0 to 59.
    const std::vector<Case> cases = {
        {"rooms on the grid, and the lobby's own rules",
         "<rooms><lobby x=\"0\" y=\"9\"/><ward x=\"4\" y=\"4\">red</ward><obstruction x=\"0\" y=\"0\"/></rooms>\n",
         {}},
        {"rooms off the grid",
         "<rooms>\n<ward x=\"5\" y=\"0\">red</ward>\n<obstruction x=\"-1\" y=\"2\"/>\n"
         "<booster x=\"1\" y=\"9\">waiting</booster>\n</rooms>\n",
         {"line 3: <ward>: the room at (5, 0) lies outside the 5 x 5 grid: the board leaves it out",
          "line 4: <obstruction>: the room at (-1, 2) lies outside the 5 x 5 grid: the board leaves it out",
          "line 5: <booster>: the room at (1, 9) lies outside the 5 x 5 grid: the board leaves it out"}},
        {"a build of the hand's last room",
         hand + "<tutorialTurn><action type=\"build\" id=\"2\" x=\"1\" y=\"1\"/>"
                "</tutorialTurn>\n",
         {}},
        {"a build beyond the hand",
         hand + "<tutorialTurn><action type=\"build\" id=\"3\" x=\"1\" y=\"1\"/></tutorialTurn>\n",
         {"line 3: <action>: build id 3 names no room of the hand, which holds 3"}},
        {"a build with no hand at all",
         "<tutorialTurn><action type=\"build\" id=\"0\" x=\"1\" y=\"1\"/></tutorialTurn>\n",
         {"line 2: <action>: build id 0 names no room of the hand, which holds 0"}},
        {"only the turn's last action counts",
         hand + "<tutorialTurn><action type=\"build\" id=\"9\"/><action type=\"draw\"/></tutorialTurn>\n",
         {}},
        {"patients the fixed arrivals bring",
         "<tutorialTurn><patients><red/><blue/></patients><message click=\"patient 1\">m</message></tutorialTurn>\n"
         "<tutorialTurn><patients><red/></patients><action type=\"cure\" id=\"2\"/></tutorialTurn>\n",
         {}},
        {"patients beyond them",
         "<tutorialTurn><patients><red/><blue/></patients><message click=\"patient 2\">m</message></tutorialTurn>\n"
         "<tutorialTurn><patients><red/></patients><action type=\"cure\" id=\"3\"/></tutorialTurn>\n",
         {"line 2: <message>: click \"patient 2\" names no patient: at most 2 can have arrived by turn 0",
          "line 3: <action>: cure id 3 names no patient: at most 3 can have arrived by turn 1"}},
        {"random arrivals bring at most 30 a turn",
         "<tutorialTurn turn=\"1\"><message click=\"patient 59\">m</message><action type=\"cure\" id=\"60\"/>"
         "</tutorialTurn>\n",
         {"line 2: <action>: cure id 60 names no patient: at most 60 can have arrived by turn 1"}},
    };
    // The case's description names a failing row.
    for (const auto& c : cases) EXPECT_EQ(problemsOf(c.body), c.problems) << c.what;
}

// The game reads a number by what it begins with; every text that says more
// than a plain number of its kind is named where it stands, with what the
// game makes of it. Plain ones, blanks around them included, are not.
TEST(LevelFileCheck, NumbersThatAreNotPlainAreNamed) {
    // Integers and numbers are checked apart. "1e9" is read as the integer 1, while for a weight
    // ".25" is plain and "1.5.1" is read as 1.5. A blank attribute reads as 0, an unreadable hlx
    // reads as no cell, and the last case lists texts that all count as plain, surrounding blanks,
    // signs and "0x0A" included.
    struct Case {
        std::string body;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"<endCondition><win>1e9</win><lose>1e-320</lose></endCondition>\n",
         {"line 2: <win>: \"1e9\" is not a plain integer: the game reads it as 1",
          "line 2: <lose>: \"1e-320\" is not a plain integer: the game reads it as 1"}},
        {"<queueStart><arrivalRate>abc</arrivalRate></queueStart>\n",
         {"line 2: <arrivalRate>: \"abc\" is not a plain integer: the game reads it as 0"}},
        {"<queueStart/><section><duration>3.5</duration><arrivalRate>-1x</arrivalRate></section>\n",
         {"line 2: <duration>: \"3.5\" is not a plain integer: the game reads it as 3",
          "line 2: <arrivalRate>: \"-1x\" is not a plain integer: the game reads it as -1"}},
        {"<tableau><handSize>1e</handSize><wardWeight>2,5</wardWeight><boosterWeight>1.5.1</boosterWeight>"
         "<diseaseWeights><red>0.5e</red><blue>.25</blue></diseaseWeights></tableau>\n",
         {"line 2: <handSize>: \"1e\" is not a plain integer: the game reads it as 1",
          "line 2: <wardWeight>: \"2,5\" is not a plain number: the game reads it as 2",
          "line 2: <boosterWeight>: \"1.5.1\" is not a plain number: the game reads it as 1.5",
          "line 2: <red>: \"0.5e\" is not a plain number: the game reads it as 0.5"}},
        {"<phasePeriodMultiplier>2x</phasePeriodMultiplier>\n",
         {"line 2: <phasePeriodMultiplier>: \"2x\" is not a plain number: the game reads it as 2"}},
        {"<rooms><lobby x=\"2 \" y=\"\"/><ward x=\"1px\" y=\"0\">red</ward></rooms>\n"
         "<hallways><hallway orientation=\"h\" x=\"+1\" y=\"0x\"/></hallways>\n",
         {"line 2: <lobby>: y \"\" is not a plain integer: the game reads it as 0",
          "line 2: <ward>: x \"1px\" is not a plain integer: the game reads it as 1",
          "line 3: <hallway>: y \"0x\" is not a plain integer: the game reads it as 0"}},
        {"<tutorialTurn turn=\"0.\"><patients><red health=\"3hp\"/></patients>"
         "<message highlight=\"room\" hlx=\"a\" hly=\"1 \">m</message>"
         "<action type=\"cure\" id=\"0 1\"/></tutorialTurn>\n",
         {"line 2: <tutorialTurn>: turn \"0.\" is not a plain integer: the game reads it as 0",
          "line 2: <red>: health \"3hp\" is not a plain integer: the game reads it as 3",
          "line 2: <message>: hlx \"a\" is not a plain integer: the game reads it as no cell",
          "line 2: <action>: id \"0 1\" is not a plain integer: the game reads it as 0"}},
        {"<endCondition><win> 12\n</win><lose>0x0A</lose></endCondition>\n"
         "<tableau><handSize>+3</handSize><wardWeight>1E3</wardWeight><boosterWeight>-0.0e-1</boosterWeight>"
         "</tableau>\n<phasePeriodMultiplier>.5</phasePeriodMultiplier>\n"
         "<rooms><lobby x=\"2\" y=\"-0\"/></rooms>\n",
         {}},
    };
    // The body names a failing case.
    for (const auto& c : cases) EXPECT_EQ(problemsOf(c.body), c.problems) << c.body;
}

}  // namespace
