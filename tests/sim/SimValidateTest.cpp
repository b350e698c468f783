/*
 * Tests content validation both in process and through the validate command. Each broken case
 * copies a valid content folder into a temporary directory and edits its text to break one rule.
 * It then expects sim::validateContent to report exactly the listed problems in order, each found
 * by substring, and the command run on the same folder must exit 1 and print those same lines.
 * Content owns the copy for one test and edits it by exact text, asserting that each edited piece
 * is present. Further tests cover a missing level set, the folder checked when --assets is absent,
 * and a misspelled option.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestData.hpp"
#include "sim/Sim.hpp"
#include "sim/SimRun.hpp"
#include "sim/Validate.hpp"

namespace {

namespace fs = std::filesystem;

using test_data::dataPath;
using test_data::readFile;

// The level set's path under the content root; the island helpers read and rewrite only this file.
const std::string SET = "levels/level_select.xml";

// A copy of the valid content set that one case may break.
class Content {
public:
    // The folder name depends only on the process id, so there can be one Content at a time per
    // process; each test here makes exactly one.
    Content() : root(fs::temp_directory_path() / ("quillory-content-" + std::to_string(::getpid()))) {
        // Clears a folder left by an earlier run with the same id, since fs::copy without
        // overwrite options fails on a file that already exists.
        fs::remove_all(root);
        fs::copy(dataPath("content/valid"), root, fs::copy_options::recursive);
    }
    // Removing the copy on destruction lets the next test reuse the same path.
    ~Content() { fs::remove_all(root); }

    std::string read(const std::string& file) const { return readFile((root / file).string()); }
    // Creates missing parent folders so a case can add a file in a new subfolder, such as
    // island2/deep; binary mode writes the bytes unchanged.
    void write(const std::string& file, const std::string& text) const {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::binary) << text;
    }
    // Replaces the one occurrence of `from` in a file.
    void replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = read(file);
        const auto at = text.find(from);
        // An ASSERT in a void helper returns from the helper only: the test goes on with the
        // failure recorded, and the file is left unedited.
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        // A second occurrence would make the edit ambiguous, so it is refused as well.
        ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " is in " << file << " twice";
        text.replace(at, from.size(), to);
        write(file, text);
    }
    // The same inside island `s` of the level set only.
    void replaceOnIsland(int s, const std::string& from, const std::string& to) const {
        std::string text = read(SET);
        std::size_t start = 0;
        // Steps to the (s+1)-th "<levelset>": after the first search, start + 1 skips past the
        // previous match. For s = 2, three searches run: from 0, then just after island 0's tag,
        // then just after island 1's.
        for (int i = 0; i <= s; ++i) start = text.find("<levelset>", start + (i > 0));
        const std::size_t end = text.find("</levelset>", start);
        // The match must fall before this island's closing tag, or it belongs to a later island.
        const auto at = text.find(from, start);
        ASSERT_TRUE(at != std::string::npos && at < end) << from << " is not on island " << s;
        text.replace(at, from.size(), to);
        write(SET, text);
    }
    // Returns island s's text from its opening tag through the 12 characters that start at its
    // closing tag, 11 for the tag and 1 after it. The cases copy, delete or swap this text whole.
    std::string island(int s) const {
        const std::string text = read(SET);
        std::size_t start = 0;
        for (int i = 0; i <= s; ++i) start = text.find("<levelset>", start + (i > 0));
        const std::size_t end = text.find("</levelset>", start) + std::string("</levelset>\n").size();
        return text.substr(start, end - start);
    }

    // Turns each problem into its printed line, the form the command writes to stdout.
    std::vector<std::string> problems() const {
        std::vector<std::string> lines;
        for (const auto& problem : sim::validateContent(root)) lines.push_back(problem.text());
        return lines;
    }

    fs::path root;
};

// Builds a long name from a repeated multi-byte piece, as in the cut-label cases.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Joins lines with a newline after each, the form of the command's stdout; an empty list gives "".
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// The unedited copy gives no problems, and the command exits 0 with one line naming the folder.
TEST(SimValidate, TheValidSetPasses) {
    const Content content;
    EXPECT_EQ(joined(content.problems()), "");
    std::ostringstream out, err;
    EXPECT_EQ(sim::run({"validate", "--assets", content.root.string()}, out, err), 0);
    EXPECT_EQ(out.str(), "levels/level_select.xml: the level set and its level files in " + content.root.string() +
                             " are sound\n");
}

// One rule's case: rule is its trace text and test name, breakIt edits a fresh copy, and the
// problem count must equal the size of expected.
struct BrokenCase {
    const char* rule;
    std::function<void(const Content&)> breakIt;
    // Each problem expected, in order, by a part of its line.
    std::vector<std::string> expected;
};

// Paths edited by many cases, relative to the content root.
const std::string LEVEL2 = "levels/island2/level_2.xml";
const std::string QUEUE_TUTORIAL = "levels/intro/tutorial_queue.xml";

// Built once on first use and shared by the test range, the test names and the test body, which
// all index it by the same position.
const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> cases{
        {"the map's reader refuses the set",
         [](const Content& c) { c.replaceOnIsland(2, "<structure>", "<structure>\n    <optional x=\"1\" y=\"1\"/>"); },
         {"levels/level_select.xml: line 43: <optional>: An \"optional\" element may not be the first element."}},
        // The reader's refusals name the line and element as the game's popup
        // does, and count islands from 0 as every other line here.
        {"the map's reader names the line and the island",
         [](const Content& c) { c.replaceOnIsland(2, "<level file=\"levels/island2/level_2.xml\"/>", "<level/>"); },
         {"levels/level_select.xml: line 38: <level>: an entry of island 2's \"levels\" has no \"file\"."}},
        {"a number the map's reader cannot place",
         [](const Content& c) { c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>", "<node x=\"-300\"/>"); },
         {"levels/level_select.xml: line 44: <node>: the \"y\" is missing or not a number."}},
        // The bounds of what the map shows are the game's own.
        {"no more islands than the map shows",
         [](const Content& c) {
             // The valid set has 9 islands, as the nine-islands case shows. Adding 4 + 24 more
             // makes 37, numbered 0 to 36, so island 36 is the first past the 36 the map shows.
             std::string more = c.read(SET);
             for (int i = 0; i < 4; ++i) more += c.island(1);
             for (int i = 0; i < 24; ++i) more += c.island(2);
             c.write(SET, more);
         },
         {": <levelset>: island 36 is one too many: the map shows at most 36 islands (0 to 35)."}},
        {"a name is one short line",
         [](const Content& c) { c.replace(SET, "name=\"Basics\"", "name=\"Basics&#10;and more\""); },
         {"levels/level_select.xml: line 5: <tutorial>: the \"name\" holds a line break; a label is one line."}},
        {"a name is a short line",
         [](const Content& c) { c.replace(SET, "name=\"Basics\"", "name=\"" + std::string(65, 'B') + "\""); },
         {"levels/level_select.xml: line 5: <tutorial>: the \"name\" holds 65 characters, more than the 64 a label "
          "can show."}},
        {"at least one island",
         [](const Content& c) { c.write(SET, "these words are not the islands\n"); },
         {"levels/level_select.xml: holds no island (no \"levelset\" element)"}},
        {"nine islands",
         [](const Content& c) {
             // Island 8 is the last of the 9; deleting its text leaves 8.
             const std::string last = c.island(8);
             c.replace(SET, last, "");
         },
         {"levels/level_select.xml: <levelset>: 8 islands; the game needs exactly 9"}},
        {"a node on every island",
         [](const Content& c) {
             // With island 2's node and its level entry both gone, two problems are expected, in
             // this order.
             c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>", "");
             c.replaceOnIsland(2, "<level file=\"levels/island2/level_2.xml\"/>", "");
         },
         {"<levelset>: island 2 has no \"node\"", "<levelset>: island 2 has no forward arrow"}},
        {"a forward arrow on islands 0 to 7",
         [](const Content& c) { c.replaceOnIsland(3, "<arrow x=\"250\" y=\"200\"/>", ""); },
         {": line 48: <levelset>: island 3 has no forward arrow"}},
        {"a back arrow on islands 1 to 8",
         [](const Content& c) { c.replaceOnIsland(4, "<arrow x=\"-450\" y=\"0\"/>", ""); },
         {"<levelset>: island 4 has no back arrow"}},
        {"no \"not enough levels\"",
         [](const Content& c) {
             // A second node after island 2's arrow outnumbers its level entries.
             c.replaceOnIsland(2, "<arrow x=\"250\" y=\"200\"/>",
                               "<arrow x=\"250\" y=\"200\"/>\n    <node x=\"150\" y=\"-200\"/>");
         },
         {"<node>: island 2 has more \"node\" elements than \"levels\" entries"}},
        {"no \"not enough puzzles\"",
         [](const Content& c) {
             // An added optional makes island 2's optionals outnumber its puzzle entries.
             c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>",
                               "<node x=\"-300\" y=\"0\"/>\n    <optional x=\"-300\" y=\"-150\"/>");
         },
         {"<optional>: island 2 has more \"optional\" elements than \"puzzles\" entries"}},
        {"no duplicate file",
         [](const Content& c) { c.replaceOnIsland(2, LEVEL2, "levels/island4/level_4.xml"); },
         {"<levels>: \"levels/island4/level_4.xml\" is listed twice (first on line"}},
        {"levels/<folder>/<name>_<id>.xml",
         [](const Content& c) {
             // The copy exists, so only the name's missing _<id> part is at fault.
             c.write("levels/island2/level2.xml", c.read(LEVEL2));
             c.replaceOnIsland(2, LEVEL2, "levels/island2/level2.xml");
         },
         {"<levels>: \"levels/island2/level2.xml\" is not of the form levels/<folder>/<name>_<id>.xml"}},
        {"a quoted file name stays on its line",
         [](const Content& c) {
             // The second name holds an escape byte and an encoded line break; the expected line
             // shows them as \x1B and \x0A escapes.
             c.replaceOnIsland(
                 2, "<level file=\"levels/island2/level_2.xml\"/>",
                 "<level file=\"levels/island2/level_2.xml\"/><level file=\"levels/\x1b[2J&#10;x.xml\"/>");
         },
         {"<levels>: \"levels/\\x1B[2J\\x0Ax.xml\" is not of the form levels/<folder>/<name>_<id>.xml"}},
        {"one folder deep",
         [](const Content& c) {
             // Copies the level one folder deeper so the file exists and only the path's depth
             // fails.
             c.write("levels/island2/deep/level_2.xml", c.read(LEVEL2));
             c.replaceOnIsland(2, LEVEL2, "levels/island2/deep/level_2.xml");
         },
         {"\"levels/island2/deep/level_2.xml\" is not of the form"}},
        {"a tutorial file is a tutorial element",
         [](const Content& c) {
             // Turning the queue tutorial's entry into a level element gives two problems: the
             // entry's kind, and the now empty tutorial list place it held.
             c.replace(SET, "<tutorial file=\"levels/intro/tutorial_queue.xml\"",
                       "<level file=\"levels/intro/tutorial_queue.xml\"");
         },
         {"\"levels/intro/tutorial_queue.xml\" is a tutorial file but its entry is not a \"tutorial\" element",
          "<tutorial>: the tutorial list's place 2 of 8 (y -150) holds no tutorial"}},
        {"a tutorial element names a tutorial file",
         [](const Content& c) { c.replaceOnIsland(2, "<level file", "<tutorial file"); },
         {"\"levels/island2/level_2.xml\" is a \"tutorial\" entry but its file is not tutorial_*.xml",
          "tutorial \"levels/island2/level_2.xml\" stands on island 2 but the tutorial list opens its folder on "
          "island 0",
          "\"levels/island2/level_2.xml\" takes the tutorial list's place 1 of 8 (y -225), already held by "
          "\"levels/intro/tutorial_fundamental-1.xml\""}},
        {"no tutorial among the puzzles",
         [](const Content& c) {
             // A puzzle's content is written under a tutorial_ name and listed where the puzzle
             // was, so the only fault is a tutorial among the puzzles.
             c.write("levels/island0/tutorial_b.xml", c.read("levels/island0/puzzle_a.xml"));
             c.replace(SET, "levels/island0/puzzle_a.xml", "levels/island0/tutorial_b.xml");
         },
         {"\"levels/island0/tutorial_b.xml\": a tutorial is a \"tutorial\" entry of \"levels\", not a puzzle"}},
        {"each of the eight places once",
         [](const Content& c) {
             // A copy of the queue tutorial is added as a new entry on island 0 with a node of its
             // own; the expected problem is that it claims place 2, which is already held.
             c.write("levels/intro/tutorial_more.xml", c.read("levels/intro/tutorial_queue.xml"));
             c.replaceOnIsland(0, "<level file",
                               "<tutorial file=\"levels/intro/tutorial_more.xml\"/>\n    <level file");
             c.replaceOnIsland(0, "<arrow x=\"250\" y=\"200\"/>",
                               "<node x=\"150\" y=\"0\"/>\n    <arrow x=\"250\" y=\"200\"/>");
         },
         {"\"levels/intro/tutorial_more.xml\" takes the tutorial list's place 2 of 8 (y -150), already held by "
          "\"levels/intro/tutorial_queue.xml\""}},
        {"each tutorial on its folder's island",
         [](const Content& c) {
             // Replacing the adjacent pair island(4) + island(5) with the reverse swaps them. This
             // needs island 4's text to be followed at once by island 5's; island 5's tutorials
             // then stand on island 4.
             const std::string four = c.island(4);
             const std::string five = c.island(5);
             c.replace(SET, four + five, five + four);
         },
         {"tutorial \"levels/wait_para/tutorial_waiting.xml\" stands on island 4 but the tutorial list opens its "
          "folder on island 5",
          "tutorial \"levels/wait_para/tutorial_paramedics.xml\" stands on island 4"}},
        {"icons inside the screen",
         [](const Content& c) { c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>", "<node x=\"-580\" y=\"0\"/>"); },
         {"<node>: \"levels/island2/level_2.xml\" at (-580, 0) reaches outside island 2's screen"}},
        {"clear of the exit icon",
         [](const Content& c) { c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>", "<node x=\"530\" y=\"-390\"/>"); },
         {"at (530, -390) covers the exit icon at (550, -400)"}},
        {"clear of the completion label",
         [](const Content& c) { c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>", "<node x=\"540\" y=\"400\"/>"); },
         {"at (540, 400) covers the completion label at the bottom right"}},
        {"70 units between icons",
         [](const Content& c) { c.replaceOnIsland(2, "<node x=\"-300\" y=\"0\"/>", "<node x=\"-400\" y=\"0\"/>"); },
         {"<node>: \"levels/island2/level_2.xml\" is 50 units from the arrow at (-450, 0) (line"}},
        // The map moves a label at the screen's edge inward and cuts one
        // too long for the screen at the smallest text it draws; the
        // tutorial list cuts a name too long for its row.
        {"a tutorial's name at the screen's bottom is moved above its icon",
         [](const Content& c) { c.replaceOnIsland(0, "<node x=\"-300\" y=\"0\"/>", "<node x=\"-300\" y=\"380\"/>"); },
         {"levels/level_select.xml: line 13: <node>: the name label \"Basics\" of "
          "\"levels/intro/tutorial_fundamental-1.xml\" would reach below island 0's screen: the game moves it above "
          "its icon"}},
        {"a tutorial's name at the screen's left edge is moved right",
         [](const Content& c) {
             // A longer name widens the label, while x = -560 puts its icon near the screen's left
             // edge.
             c.replace(SET, "name=\"Basics\"", "name=\"Basics of the hospital\"");
             c.replaceOnIsland(0, "<node x=\"-300\" y=\"0\"/>", "<node x=\"-560\" y=\"0\"/>");
         },
         {"levels/level_select.xml: line 13: <node>: the name label \"Basics of the hospital\" of "
          "\"levels/intro/tutorial_fundamental-1.xml\" would reach past the left edge of island 0's screen: the game "
          "moves it "}},
        {"a tutorial's name at the screen's right edge is moved left",
         [](const Content& c) { c.replaceOnIsland(1, "<node x=\"-150\" y=\"0\"/>", "<node x=\"560\" y=\"0\"/>"); },
         {"levels/level_select.xml: line 31: <node>: the name label \"Curing\" of "
          "\"levels/cap_cure/tutorial_cure.xml\" would reach past the right edge of island 1's screen: the game "
          "moves it "}},
        {"a tutorial's name at a bottom corner is moved up and in",
         [](const Content& c) { c.replaceOnIsland(1, "<node x=\"-150\" y=\"0\"/>", "<node x=\"-560\" y=\"410\"/>"); },
         {"levels/level_select.xml: line 31: <node>: the name label \"Curing\" of "
          "\"levels/cap_cure/tutorial_cure.xml\" would reach below and past the left edge of island 1's screen: the "
          "game moves it above its icon and "}},
        {"a name too wide for the screen is cut, and in the tutorial list",
         [](const Content& c) { c.replace(SET, "name=\"The queue\"", "name=\"" + repeat("\xC7\x84", 64) + "\""); },
         // As wide as the screen, it no longer stands centred under its icon.
         {"levels/level_select.xml: line 14: <node>: the name label \"" + repeat("\xC7\x84", 40) +
              "...\" (64 characters) of \"levels/intro/tutorial_queue.xml\" would reach past the left edge of island "
              "0's screen: the game moves it 150 units right",
          "levels/level_select.xml: line 14: <node>: the name label \"" + repeat("\xC7\x84", 40) +
              "...\" (64 characters) of \"levels/intro/tutorial_queue.xml\" is wider than island 0's screen even at "
              "the smallest size text is drawn: the game shows its first ",
          "levels/level_select.xml: line 6: <tutorial>: the name \"" + repeat("\xC7\x84", 40) +
              "...\" (64 characters) of \"levels/intro/tutorial_queue.xml\" is wider than its row of the tutorial "
              "list even at the smallest size text is drawn: the game shows its first "}},
        {"a name too wide for the tutorial list's row is cut there",
         [](const Content& c) { c.replace(SET, "name=\"The queue\"", "name=\"" + std::string(34, 'W') + "\""); },
         {"levels/level_select.xml: line 6: <tutorial>: the name \"" + std::string(34, 'W') +
          "\" of \"levels/intro/tutorial_queue.xml\" is wider than its row of the tutorial list even at the smallest "
          "size text is drawn: the game shows its first "}},
        {"the random-mode label at the screen's right edge goes left of its arrow",
         [](const Content& c) { c.replaceOnIsland(5, "<arrow x=\"250\" y=\"200\"/>", "<arrow x=\"565\" y=\"200\"/>"); },
         {"levels/level_select.xml: line 89: <arrow>: the label \"Unlock random mode\" of the arrow at (565, 200) "
          "would "
          "reach past the right edge of island 5's screen: the game moves it to the left of its arrow"}},
        {"the labels are laid out in the folder's font",
         [](const Content& c) { fs::remove(c.root / "fonts/Lato-Regular.ttf"); },
         {"fonts/Lato-Regular.ttf: cannot be read: "}},
        {"every level file loads",
         [](const Content& c) { c.replace(LEVEL2, "<win>12</win>", "<win>0</win>"); },
         {"levels/island2/level_2.xml: line 4: <win>"}},
        {"counts a level can hold",
         [](const Content& c) { c.replace(LEVEL2, "<lose>8</lose>", "<lose>2147483647</lose>"); },
         {"levels/island2/level_2.xml: line 4: <lose>: lose 2147483647 is outside 1 to 1000"}},
        {"every number written plainly",
         [](const Content& c) {
             // Two problems from one file, expected in line order: 4, then 11.
             c.replace(LEVEL2, "<win>12</win>", "<win>1e9</win>");
             c.replace(LEVEL2, "<arrivalRate>2</arrivalRate>", "<arrivalRate>abc</arrivalRate>");
         },
         {"levels/island2/level_2.xml: line 4: <win>: \"1e9\" is not a plain integer: the game reads it as 1",
          "levels/island2/level_2.xml: line 11: <arrivalRate>: \"abc\" is not a plain integer: the game reads it as "
          "0"}},
        {"a message no longer than a panel shows",
         [](const Content& c) {
             // Each piece "**wN** " is 7 characters, so 10000 pieces add 70000 characters ahead of
             // the message text; the expected line pins only the count's leading 70.
             std::string bold;
             for (int i = 0; i < 10000; ++i) bold += "**w" + std::to_string(i % 10) + "** ";
             c.replace(QUEUE_TUTORIAL, "<message>", "<message>" + bold);
         },
         {QUEUE_TUTORIAL + ": line 10: <message>: the text holds 70"}},
        {"starting rooms on the grid",
         [](const Content& c) {
             // x = 7 lies past the 5 x 5 grid that the expected line names.
             c.replace(LEVEL2, "<obstruction x=\"0\" y=\"0\"/>", "<obstruction x=\"7\" y=\"0\"/>");
         },
         {"levels/island2/level_2.xml: line 7: <obstruction>: the room at (7, 0) lies outside the 5 x 5 grid"}},
        {"a forced build names a room of the hand",
         [](const Content& c) {
             // One forced build gives two problems: the action's id checked against a hand of 2,
             // and the game's refusal reported on the message.
             c.replace(QUEUE_TUTORIAL, "<forceWin/>", "<action type=\"build\" id=\"2\" x=\"0\" y=\"0\"/><forceWin/>");
         },
         {QUEUE_TUTORIAL + ": line 11: <action>: build id 2 names no room of the hand, which holds 2",
          QUEUE_TUTORIAL + ": line 10: <message>: turn 0, message 1: the forced action (build the purple ward on (0, "
                           "0)) is refused by the game"}},
        {"a click names a patient that can be waiting",
         [](const Content& c) { c.replace(QUEUE_TUTORIAL, "<message>", "<message click=\"patient 40\">"); },
         {QUEUE_TUTORIAL + ": line 10: <message>: click \"patient 40\" names no patient: at most 30 can have "
                           "arrived by turn 0"}},
        // The screen lights the queue, the hand or a room: a message that
        // names anything else points at nothing.
        {"a highlight names what the game lights",
         [](const Content& c) { c.replace(QUEUE_TUTORIAL, "<message>", "<message highlight=\"hand\">"); },
         {QUEUE_TUTORIAL + ": line 10: <message>: highlight \"hand\" names nothing the game lights: it is \"queue\", "
                           "\"tableau\" or \"room\""}},
        // The game reads any file as a level; another kind of file in its
        // place is a mistake the tool names.
        {"a level file is a level",
         [](const Content& c) {
             // Renaming both tags keeps the file well-formed, so only the root's name is wrong.
             c.replace(LEVEL2, "<level>", "<svg>");
             c.replace(LEVEL2, "</level>", "</svg>");
         },
         {"levels/island2/level_2.xml: line 2: <svg>: the root element is neither \"level\" nor \"tutorial\": this "
          "is not a level file"}},
        {"every level file is there",
         [](const Content& c) { fs::remove(c.root / LEVEL2); },
         {"levels/island2/level_2.xml: cannot be read: No such file or directory (named on line"}},
        {"a level has a description",
         [](const Content& c) { c.replace(LEVEL2, "<description>Two colours and plenty of room.</description>", ""); },
         {"levels/island2/level_2.xml: has no \"description\""}},
        {"endCondition before a chapel",
         [](const Content& c) {
             const std::string end = "  <endCondition><win>12</win><lose>8</lose></endCondition>\n";
             c.replace(LEVEL2, end, "");
             c.replace(LEVEL2, "</rooms>\n", "</rooms>\n" + end);
         },
         {"levels/island2/level_2.xml: line 9: <endCondition>: comes after the chapel placed on line 7"}},
        {"a tutorial says what the board shows",
         [](const Content& c) {
             // The new sentence claims the red ward heals 8 a turn; the expected line gives the
             // board's 5.
             c.replace("levels/intro/tutorial_fundamental-1.xml", "Patients wait in the **queue**.",
                       "The red ward heals **8** a turn.");
         },
         {"levels/intro/tutorial_fundamental-1.xml: line 18: <message>: turn 0, message 1: \"the red ward heals 8 a "
          "turn\", but the red ward at (3, 2) heals 5 a turn"}},
    };
    return cases;
}

// The parameter is a position in brokenCases().
class SimValidateBroken : public testing::TestWithParam<std::size_t> {};

TEST_P(SimValidateBroken, FailsWithItsOwnMessage) {
    const auto& c = brokenCases()[GetParam()];
    if (c.expected.empty()) GTEST_SKIP();
    // Tags every failure below with the rule, since a bare index does not name the case.
    SCOPED_TRACE(c.rule);
    const Content content;
    c.breakIt(content);
    const auto problems = content.problems();
    // The count is checked first and prints every problem on mismatch; ASSERT stops the test
    // before the loop indexes past either list.
    ASSERT_EQ(problems.size(), c.expected.size()) << joined(problems);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        // Each expected piece is looked for within the problem at the same position.
        EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos) << problems[i] << "\nexpected: " << c.expected[i];
    }
    std::ostringstream out, err;
    // The command must exit 1 and print exactly the problems the library reported, in the same
    // order.
    EXPECT_EQ(sim::run({"validate", "--assets", content.root.string()}, out, err), 1);
    EXPECT_EQ(out.str(), joined(problems));
}

// One test per case; its name is the rule with each non-alphanumeric character turned into '_', so
// "one folder deep" becomes one_folder_deep.
INSTANTIATE_TEST_SUITE_P(Rules, SimValidateBroken, testing::Range<std::size_t>(0, brokenCases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char ch : std::string(brokenCases()[info.param].rule)) {
                                 // The cast keeps bytes above 127 from reaching std::isalnum as
                                 // negative values, which it does not accept.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A removed level set must give exactly one problem, the read failure.
TEST(SimValidate, AMissingLevelSetIsOneProblem) {
    const Content content;
    fs::remove(content.root / SET);
    const auto problems = content.problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("levels/level_select.xml: cannot be read"), std::string::npos);
}

// Runs `quillory-sim validate` with no --assets from `folder`, with
// QUILLORY_ASSETS set to `setting` (unset when empty), and puts both back.
sim_test::Run validateFrom(const fs::path& folder, const std::string& setting) {
    // The working folder and the setting are saved first and restored after the run, so later
    // tests see the process as before.
    const fs::path before = fs::current_path();
    const char* old = std::getenv("QUILLORY_ASSETS");
    // Copied into a string because setenv and unsetenv may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    if (setting.empty()) {
        ::unsetenv("QUILLORY_ASSETS");
    } else {
        ::setenv("QUILLORY_ASSETS", setting.c_str(), 1);
    }
    // Changed only for the run, and restored before the environment is put back.
    fs::current_path(folder);
    std::ostringstream out, err;
    const int status = sim::run({"validate"}, out, err);
    fs::current_path(before);
    if (old) {
        ::setenv("QUILLORY_ASSETS", saved.c_str(), 1);
    } else {
        ::unsetenv("QUILLORY_ASSETS");
    }
    return {status, out.str(), err.str()};
}

// With no --assets the tool checks the current folder when it holds a level
// set, and otherwise the asset folder the game would play: the setting, or
// (for a program in a build tree, as this test's) the source tree's assets/.
TEST(SimValidate, WithoutAFolderChecksTheCurrentOneOrTheGames) {
    // This copy's level set holds no island, so it gives exactly one known problem, and its
    // levels/empty subfolder is a folder with no level set.
    const Content broken;
    broken.write(SET, "these words are not the islands\n");
    const std::string brokenProblem = SET + ": holds no island";
    const fs::path empty = broken.root / "levels" / "empty";
    fs::create_directories(empty);
    // The test environment must set QUILLORY_SOURCE_DIR. shipped is its assets folder with . and
    // .. parts and doubled separators removed, the form compared against the tool's output.
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path shipped = (fs::path(source) / "assets").lexically_normal();

    // The verdict names the folder checked, "sound" or not.
    struct Case {
        const char* what;
        fs::path folder;
        std::string setting;
        int status;
        fs::path checked;
    };
    // Each row gives the working folder, the setting (empty means unset), the expected status and
    // the folder named. In the last row the working folder holds a level set, so it is checked
    // even though the setting names the shipped assets.
    const Case cases[] = {
        {"the checkout's root: the source tree's assets", source, "", 0, shipped},
        {"a folder without a level set: the source tree's assets", empty, "", 0, shipped},
        {"the checkout's root: the folder the setting names", source, broken.root.string(), 1, broken.root},
        {"a folder with a level set: that one, whatever the setting", broken.root, shipped, 1, broken.root},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = validateFrom(c.folder, c.setting);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        // Status 0 expects the sound line. Otherwise stdout must start with the no-island problem,
        // rfind at position 0 being a starts-with test, and stderr must count 1 problem.
        if (c.status == 0) {
            EXPECT_EQ(run.out, "levels/level_select.xml: the level set and its level files in " + c.checked.string() +
                                   " are sound\n");
        } else {
            EXPECT_EQ(run.out.rfind(brokenProblem, 0), 0u) << run.out;
            EXPECT_EQ(run.err, "quillory-sim: " + c.checked.string() + ": 1 problem in the content\n");
        }
    }
}

// --asset lacks its s, so it is an unknown argument: status 2 and the validate usage line.
TEST(SimValidate, RefusesUnknownArguments) {
    std::ostringstream out, err;
    EXPECT_EQ(sim::run({"validate", "--asset", "x"}, out, err), 2);
    EXPECT_NE(err.str().find("usage: quillory-sim validate [--assets DIR]"), std::string::npos);
}

}  // namespace
