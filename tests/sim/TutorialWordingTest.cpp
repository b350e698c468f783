/*
 * Tests for sim::checkTutorialWording. Each case builds a tutorial from a setup fragment and one
 * or more turns, parses it with LevelFile::parse, runs the checker on the parsed file, and joins
 * the problems it reports into one newline-separated string. A case then expects either no
 * problems at all or a problem containing a given phrase. The tests cover forced builds against
 * the words naming a hand room, numbers against the board a message is shown with, forced cures
 * and the game's end, markers against spotlights, promises made on the turn that ends the level,
 * and the file and line prefix each problem carries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/TutorialWording.hpp"
#include "velmora/gl/levels/LevelFile.hpp"

namespace {

using velmora::gl::levels::LevelFile;

// The same path is handed to both the parser and the checker; the last test expects every problem
// line to begin with it.
const std::string PATH = "levels/tut/tutorial_words.xml";

// The problems of a tutorial made of `setup` and `turns`, one a line.
std::string problemsOf(const std::string& setup, const std::string& turns) {
    // The setup goes before the turns inside one tutorial element with a fixed description, so
    // each case supplies only the level's starting state and its turns.
    const std::string text = "<tutorial><description>Words.</description>" + setup + turns + "</tutorial>";
    std::string error;
    const auto file = LevelFile::parse(text, PATH, error);
    // A parse failure is recorded as a test failure here; the parse error is then returned as the
    // "problems", so a case expecting none fails a second time with the error shown.
    EXPECT_TRUE(file) << error;
    if (!file) return error;
    std::string lines;
    // Each problem ends with a newline, so a clean tutorial yields exactly the empty string that
    // expectProblem compares against.
    for (const auto& problem : sim::checkTutorialWording(*file, PATH)) lines += problem.text() + "\n";
    return lines;
}

// what labels the failing case, and in practice it is the case's own XML.
void expectProblem(const std::string& problems, const std::string& expected, const std::string& what) {
    // An empty expectation demands no problems at all, checked by exact equality rather than by
    // searching.
    if (expected.empty()) {
        EXPECT_EQ(problems, "") << what;
    } else {
        // Otherwise this is a substring match, so a case may give only the tail of a problem, such
        // as without its "turn 0, message 1: " prefix; on failure, the full output is printed
        // below the label.
        EXPECT_NE(problems.find(expected), std::string::npos) << what << "\n" << problems;
    }
}

// A fixed hand: one red ward dealt from the weights, then the forced rooms.
// The hand view shows it sorted (yellow, red, blue), not in deal order.
const std::string WARDS = R"(<queueStart><arrivalRate>0</arrivalRate></queueStart>
    <tableau><handSize>3</handSize><diseaseWeights><red>1</red></diseaseWeights>
    <force><ward>yellow</ward><ward>blue</ward></force></tableau>)";
// Shown as the red ward, then the row and the column capacity boosters.
const std::string BOOSTERS = R"(<queueStart><arrivalRate>0</arrivalRate></queueStart>
    <tableau><handSize>3</handSize><diseaseWeights><red>1</red></diseaseWeights>
    <force><booster shape="ROW">capacity</booster><booster shape="COLUMN">capacity</booster></force></tableau>)";

// The build takes hand room id, counted in hand-view order, to cell (3, 2). With WARDS the view is
// yellow, red, blue, so id 0 is the yellow ward and id 2 the blue one.
std::string buildTurn(const std::string& messages, int id) {
    return "<tutorialTurn>" + messages + "<action type=\"build\" id=\"" + std::to_string(id) +
           "\" x=\"3\" y=\"2\"/></tutorialTurn>";
}

TEST(TutorialWording, AForcedBuildTakesTheRoomItsWordsName) {
    struct Case {
        // A reference to one of the namespace-scope hand strings, which outlive the case array, so
        // the cases share them without copying.
        const std::string& hand;
        std::string messages;
        int id;
        std::string expected;
    };
    // For example, "Drag the **red ward**" with id 0 takes hand-view room 0, the yellow ward, so
    // the words and the forced build disagree on turn 0, message 1.
    const Case cases[] = {
        // Counted as the hand view shows the rooms.
        {WARDS, "<message>Drag the **yellow ward** beside the lobby.</message>", 0, ""},
        {WARDS, "<message>Drag the **red ward** onto the marked spot.</message>", 0,
         "turn 0, message 1: the messages name the red ward, but the hand room the player can lift is the yellow ward"},
        // The room dragged, not the one it lands on.
        {WARDS, "<message>Drag the **green ward** onto the **blue ward**.</message>", 2,
         "the messages name the green ward, but the hand room the player can lift is the blue ward"},
        // "it" is what the words named last, also in an earlier message.
        {WARDS, "<message>A **blue** ward has two beds.</message><message>Build it here.</message>", 2, ""},
        {WARDS, "<message>A **blue** ward has two beds.</message><message>Build it here.</message>", 1,
         "turn 0, message 2: the messages name the blue ward, but the hand room the player can lift is the red ward"},
        // Without an instruction, the room the messages last named.
        {WARDS, "<message>Now the **blue** monsters: blue wards have two beds.</message>", 2, ""},
        // A booster named by its kind in one sentence and its shape in the next.
        {BOOSTERS,
         "<message>A **Capacity Booster** adds a bed. This one boosts its **column**. Build it above the "
         "ward.</message>",
         2, ""},
        {BOOSTERS,
         "<message>A **Capacity Booster** adds a bed. This one boosts its **column**. Build it above the "
         "ward.</message>",
         1,
         "the messages name a column capacity booster, but the hand room the player can lift is a row capacity "
         "booster"},
        {BOOSTERS, "<message>Build the **Waiting Room** here.</message>", 1,
         "the messages name a waiting room, but the hand room the player can lift is a row capacity booster"},
        {WARDS, "<message>Build a **hallway** on the marked edge.</message>", 0,
         "the messages ask for a hallway, but the turn forces a build"},
        {WARDS, "<message>Well done.</message>", 0, "the messages never say what to do, and the turn forces a build"},
        {WARDS, "<message>Drag the **blue ward** onto the marked spot.</message>", 5,
         "the forced build takes hand room 5, but the hand holds 3"},
    };
    // Each case's messages double as its failure label.
    for (const auto& c : cases) expectProblem(problemsOf(c.hand, buildTurn(c.messages, c.id)), c.expected, c.messages);
}

// A blue ward boosted to cure rate 5 beside an adjacent cure rate booster;
// two red monsters wait, one of them at 1 health.
const std::string BOARD = R"(<rooms><ward x="3" y="2">blue</ward>
    <booster x="3" y="3" shape="ADJACENT">curerate</booster></rooms>
    <queueStart><arrivalRate>0</arrivalRate></queueStart>)";

// BOARD plus two red patients per turn: patient 0 at full health, 5 by the expectations below, and
// patient 1 at 1 health. The ward at (3, 2) is expected to heal 5 a turn and to have 2 beds.
TEST(TutorialWording, NumbersHoldOnTheBoardTheMessageIsShownWith) {
    struct Case {
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {"<message>The ward heals **5** a turn.</message>", ""},
        {"<message>The ward heals **8** a turn now.</message>",
         "turn 0, message 1: \"the ward heals 8 a turn now\", but the blue ward at (3, 2) heals 5 a turn"},
        {R"(<message highlight="room" hlx="3" hly="2">This blue ward has **2 beds**.</message>)", ""},
        {"<message>The blue ward had 3 beds and now has only **1**.</message>",
         "\"the blue ward had 3 beds and now has only 1\", but the blue ward at (3, 2) has 2 beds"},
        {"<message>Each of your wards has only **1 bed**.</message>", "but the blue ward at (3, 2) has 2 beds"},
        // Limits, changes and colours with no ward on the board state nothing to hold.
        {"<message>A ward never has more than **3 beds**; a booster gives 1 more bed.</message>", ""},
        {"<message>**Red** wards heal **5** a turn, blue wards have **2 beds**.</message>", ""},
        {R"(<message highlight="queue">These monsters have only **1 health** left.</message>)",
         "\"these monsters have only 1 health left\", but the red monster has 5 health"},
        {R"(<message click="patient 1">__Click__ the **red** monster: it has only **1 health**.</message>)", ""},
        {"<message>**2** monsters cured!</message>", "\"2 monsters cured\" is shown with 0 cured"},
        {R"(<message highlight="queue">They are weak and will die at the end of this turn.</message>)",
         "\"they are weak and will die at the end of this turn\", but the red monster will not die this turn"},
        {R"(<message click="patient 1">__Click__ the **red** monster: it will die this turn.</message>)", ""},
        {R"(<message click="room 3 2">__Click__ the **red ward**.</message>)",
         "\"click the red ward\" names the red ward, but the room to click (room 3 2) is the blue ward"},
        {R"(<message highlight="room" hlx="3" hly="2">Nobody needs this **purple ward**.</message>)",
         "\"nobody needs this purple ward\" is about the purple ward, but the room it marks is the blue ward"},
        {R"(<message click="patient 0">__Click__ the **yellow** monster.</message>)",
         "\"click the yellow monster\" names a yellow monster, but the monster to click (patient 0) is red"},
    };
    for (const auto& c : cases) {
        // The patients element follows the message inside the same turn, so the message is always
        // message 1 of turn 0.
        const auto turn =
            "<tutorialTurn>" + c.message + "<patients><red/><red health=\"1\"/></patients></tutorialTurn>";
        expectProblem(problemsOf(BOARD, turn), c.expected, c.message);
    }
}

// Forced cures name the monster they take; the closing messages come on the
// turn the game ends.
TEST(TutorialWording, CuresAndTheEndFollowTheWords) {
    // Winning takes a single cure, so the cure forced on the first turn ends the game on turn 1,
    // and only a turn shown then can carry the closing messages.
    const std::string setup = R"(<queueStart><arrivalRate>0</arrivalRate></queueStart>
        <endCondition><win>1</win><lose>3</lose></endCondition>)";
    // start leaves the turn open: each case appends its own message and action and closes it. In
    // the queue, place 0 is the red monster and place 1 the purple one.
    const std::string start = R"(<tutorialTurn><message highlight="queue">Two monsters wait.</message>
        <patients><red/><purple/></patients>)";
    struct Case {
        std::string turns;
        std::string expected;
    };
    // The cure ids read against start: id 1 is the purple monster and id 0 the red one. "it" is
    // expected to take the red monster, while id 4 points past both places.
    const Case cases[] = {
        {start + R"(<message>Drag the **cure** onto the **purple** monster.</message><action type="cure" id="1"/>
            </tutorialTurn><tutorialTurn><message>**1** monster cured.</message></tutorialTurn>)",
         ""},
        {start + R"(<message>Drag the **cure** onto the **purple** monster.</message><action type="cure" id="0"/>
            </tutorialTurn><tutorialTurn><message>**1** monster cured.</message></tutorialTurn>)",
         "the messages say to cure the purple monster, but the forced cure is the red one"},
        {start + R"(<message>Drag the **cure** onto it.</message><action type="cure" id="0"/>
            </tutorialTurn><tutorialTurn><message>**1** monster cured.</message></tutorialTurn>)",
         ""},
        {start + R"(<message>Drag the **cure** onto it.</message><action type="cure" id="0"/>
            </tutorialTurn><tutorialTurn turn="2"><message>**1** monster cured.</message></tutorialTurn>)",
         "turn 2, message 1: the turn's messages are never shown: the game ends on turn 1"},
        {start + R"(<message>Draw a new hand.</message><action type="cure" id="0"/></tutorialTurn>)",
         "the messages ask for a new hand, but the turn forces a cure"},
        {start + R"(<message>Drag the **cure** onto it.</message><action type="cure" id="4"/></tutorialTurn>)",
         "the forced cure names queue place 4, where nobody waits"},
    };
    // Cases whose turns end without a closing turn still parse; only the expected wording differs.
    for (const auto& c : cases) expectProblem(problemsOf(setup, c.turns), c.expected, c.turns);
}

// The marker is drawn below the spotlight: what a message marks must lie in
// what it lights, and the words that point at a mark need one.
TEST(TutorialWording, WhatAMessageMarksIsLitAndPointedAt) {
    // Two red monsters, so queue and patient markers always have something to point at.
    const std::string queue = R"(<patients><red/><red/></patients>)";
    // Every build case moves hand room 0, the yellow ward in WARDS' view order, to (3, 2) and adds
    // the queue after the action.
    const std::string build = R"(<action type="build" id="0" x="3" y="2"/>)" + queue;
    struct Case {
        std::string turn;
        std::string expected;
    };
    // Cases pair a marker with a spotlight that either contains it or does not. They also pair
    // words that point at a mark ("the marked spot", "this one", "this red monster") with a
    // message that marks something, or with one that marks nothing.
    const Case cases[] = {
        // A hand room marked in the lit hand, or after moving on has cleared the light.
        {R"(<message highlight="tableau">Drag the **yellow ward** beside the lobby.</message>)" + build, ""},
        {R"(<message highlight="tableau">Your hand.</message><message>Drag the **yellow ward** there.</message>)" +
             build,
         ""},
        {R"(<message highlight="queue">Drag the **yellow ward** beside the lobby.</message>)" + build,
         "turn 0, message 1: the marker on a hand room lies outside the spotlight on the queue, so it is drawn "
         "dimmed"},
        {R"(<message highlight="tableau">When your hand can't help, draw a new hand: click the marked button.</message>
            <action type="draw"/>)" +
             queue,
         "the marker on the draw button lies outside the spotlight on the hand"},
        {R"(<message>When your hand can't help, draw a new hand: click the marked button.</message><action type="draw"/>)" +
             queue,
         ""},
        {R"(<message highlight="queue" click="patient 1">__Click__ the **red** monster.</message>)" + queue, ""},
        {R"(<message highlight="queue">Drag the **cure** onto the red monster.</message>
            <action type="cure" id="0"/>)" +
             queue,
         "the marker on the cure icon lies outside the spotlight on the queue"},
        // The room's own light: the marker around its cell lies on its edge and beyond.
        {R"(<message highlight="room" hlx="4" hly="2" click="room 4 2">__Click__ the lobby.</message>)" + queue,
         "the marker on a cell lies outside the spotlight on a room"},
        {R"(<message click="room 4 2">__Click__ the lobby.</message>)" + queue, ""},
        // A build's cell is marked only once its room is picked up.
        {"<message>Drag the **yellow ward** onto the marked spot.</message>" + build,
         "\"drag the yellow ward onto the marked spot\" points at the marked spot, but as the message is shown "
         "the marker is on a hand room"},
        {"<message>Drag the marked **yellow ward** beside the lobby: the spot is marked once you pick it "
         "up.</message>" +
             build,
         ""},
        {"<message>A **yellow ward**. This one has one bed.</message><message>Drag it there.</message>" + build,
         "turn 0, message 1: \"this one has one bed\" points at \"this one\", but the message marks nothing"},
        {"<message>A **yellow ward**.</message><message>This one has one bed: drag it there.</message>" + build, ""},
        {R"(<message highlight="tableau">This **red** monster needs a red ward.</message>)" + queue,
         "\"this red monster needs a red ward\" points at a monster in the queue, but the spotlight lights only "
         "the hand"},
        {R"(<message highlight="queue">These monsters need red wards.</message>)" + queue, ""},
    };
    // Each turn is wrapped alone; the lobby at (4, 2) gives the room click cases a cell to mark,
    // and WARDS supplies the hand.
    for (const auto& c : cases) {
        // The lobby goes before WARDS, so the rooms precede the queue and tableau in the setup.
        expectProblem(
            problemsOf(R"(<rooms><lobby x="4" y="2"/></rooms>)" + WARDS, "<tutorialTurn>" + c.turn + "</tutorialTurn>"),
            c.expected, c.turn);
    }
}

// The turn whose action ends the level shows nothing after it: its words
// must not send the player looking for what comes.
TEST(TutorialWording, TheLastActionPromisesNothingMore) {
    // Again one cure wins, so the cure in end is the action that ends the level.
    const std::string setup = R"(<queueStart><arrivalRate>0</arrivalRate></queueStart>
        <endCondition><win>1</win><lose>3</lose></endCondition>)";
    const std::string start = R"(<tutorialTurn><patients><red/><purple/></patients>)";
    // end forces the cure on the purple monster (place 1), closes the turn, and adds the closing
    // turn shown once the game is over.
    const std::string end = R"(<action type="cure" id="1"/></tutorialTurn>
        <tutorialTurn><message>**1** monster cured.</message></tutorialTurn>)";
    struct Case {
        std::string message;
        std::string expected;
    };
    // A promise anywhere in the last turn's messages is expected to be reported, including one in
    // an earlier message (message 1) than the instruction itself.
    const Case cases[] = {
        {"<message>Drag the **cure** onto the **purple** monster to send it home.</message>", ""},
        {"<message>Drag the **cure** onto the **purple** monster, and see what the red one does.</message>",
         "turn 0, message 1: \"drag the cure onto the purple monster, and see what the red one does\" tells the "
         "player to look for what comes next, but this turn's action ends the level"},
        {"<message>The red monster moves into a ward next turn.</message><message>Drag the **cure** onto the "
         "**purple** monster.</message>",
         "turn 0, message 1: \"the red monster moves into a ward next turn\" tells the player"},
    };
    // start, the case's message and end join into one two-turn tutorial.
    for (const auto& c : cases) expectProblem(problemsOf(setup, start + c.message + end), c.expected, c.message);
    // A turn that leaves the game going may promise what the next one shows.
    const std::string twoCures = R"(<queueStart><arrivalRate>0</arrivalRate></queueStart>
        <endCondition><win>2</win><lose>3</lose></endCondition>)";
    // With two cures needed, curing the purple monster leaves the game going, so no closing turn
    // is added and a promise about the next turn is expected to pass.
    expectProblem(problemsOf(twoCures, start +
                                           "<message>Drag the **cure** onto the **purple** monster, and watch the "
                                           "red one next turn.</message>" +
                                           R"(<action type="cure" id="1"/></tutorialTurn>)"),
                  "", "a promise on a turn that does not end the level");
}

TEST(TutorialWording, AProblemNamesTheFileAndTheMessagesLine) {
    const std::string problems = problemsOf(WARDS,
                                            "\n<tutorialTurn>\n<message>Drag the **red ward**.</message>\n"
                                            "<action type=\"build\" id=\"0\" x=\"3\" y=\"2\"/></tutorialTurn>");
    // rfind from position 0 can only match at the very start, so a result of 0 means the output
    // begins with the path, the message's line and element, and the turn and message numbers.
    EXPECT_EQ(problems.rfind(PATH + ": line 5: <message>: turn 0, message 1: ", 0), 0u) << problems;
}

}  // namespace
