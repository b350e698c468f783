#include <gtest/gtest.h>

#include <random>

#include "gl/levels/LevelTestSupport.hpp"

namespace quillory_test {
namespace {

using LevelFileErrors = LevelFixture;

// Every broken fixture is refused with the file, the line, the element and
// the problem, and leaves the model untouched.
TEST_F(LevelFileErrors, BrokenFilesAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"unknown_colour.xml", ":3: <ward>: Invalid constructor: \"PINK\" names no colour"},
        {"unknown_booster_type.xml", ":3: <booster>: Invalid constructor: \"TELEPORT\" names no booster type"},
        {"unknown_shape.xml", ":3: <booster>: Invalid constructor: \"STAR\" names no booster shape"},
        {"unknown_weight_colour.xml", ":5: <orange>: Invalid constructor: \"ORANGE\" names no colour"},
        {"unknown_forced_booster.xml", ":4: <booster>: Invalid constructor: \"MYSTERY\" names no booster type"},
        {"unknown_patient_colour.xml", ":4: <grey>: Invalid constructor: \"GREY\" names no colour"},
        {"unknown_action_type.xml", ":3: <action>: unexpected type \"jump\""},
        {"missing_action_type.xml", ":3: <action>: unexpected type \"null\""},
        {"not_well_formed.xml", ":3: not well-formed XML: Start-end tags mismatch"},
        {"empty.xml", ":1: not well-formed XML: No document element found"},
        {"hand_size.xml", ":3: <handSize>: handSize 13 is outside 0 to 12"},
        {"queue_arrival_rate.xml", ":3: <arrivalRate>: arrivalRate 31 is outside 0 to 30"},
        {"section_arrival_rate.xml", ":4: <arrivalRate>: arrivalRate -2 is outside 0 to 30"},
        {"turn_too_high.xml", ":3: <tutorialTurn>: turn 2000000000 is outside 0 to 500"},
        {"turn_negative.xml", ":2: <tutorialTurn>: turn -1 is outside 0 to 500"},
        {"weight_not_a_number.xml", ":4: <red>: weight \"lots\" must be a finite number of 0 or more"},
        {"weight_negative.xml", ":4: <capacity>: weight \"-1\" must be a finite number of 0 or more"},
        {"weight_infinite.xml", ":4: <row>: weight \"1e999\" must be a finite number of 0 or more"},
        {"ward_weight.xml", ":3: <wardWeight>: weight \"\" must be a finite number of 0 or more"},
        {"win_zero.xml", ":3: <win>: win 0 is outside 1 to 1000"},
        {"lose_missing.xml", ":3: <lose>: lose 0 is outside 1 to 1000"},
        {"multiplier_zero.xml", ":2: <phasePeriodMultiplier>: phasePeriodMultiplier \"0\" must be a number above 0"},
        {"multiplier_too_big.xml", ":2: <phasePeriodMultiplier>: phasePeriodMultiplier \"10.5\" must be a number"},
        {"build_id.xml", ":3: <action>: build id 12 is outside 0 to 11"},
        {"build_cell.xml", ":3: <action>: build y 5 is outside 0 to 4"},
        {"hallway_edge.xml", ":3: <action>: hallway y 5 is outside 0 to 4"},
        {"cure_id.xml", ":3: <action>: cure id -1 is outside 0 to 2147483647"},
        {"click_form.xml", ":3: <message>: click \"room 2\" must be \"room X Y\""},
        {"click_cell.xml", ":3: <message>: click \"room 5 0\" must be \"room X Y\""},
    };
    // A hospital and hand that were given no level at all.
    const auto untouched = load("<level/>").hospital->getRandom().getSeed();
    for (const auto& c : cases) {
        const std::string path = "levels/broken/" + std::string(c.file);
        auto l = load(readLevelData("broken/" + std::string(c.file)), path);
        EXPECT_FALSE(l.level) << c.file;
        // "levels/broken/x.xml: line 3: <ward>: ..." with the line shown as ":3:".
        std::string error = l.error;
        const auto line = error.find(": line ");
        if (line != std::string::npos) error.replace(line, 7, ":");
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << l.error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.file << "\n  got: " << l.error;
        EXPECT_EQ(l.hospital->getRandom().getSeed(), untouched) << c.file;
        EXPECT_TRUE(l.tableau->getHand().empty()) << c.file;
    }
}

// Values far beyond what a level can use, each of which some sum of the
// game would overflow, are refused where they stand with the range allowed.
TEST_F(LevelFileErrors, ValuesBeyondTheirRangeAreRefusedWithTheRange) {
    struct Case {
        std::string body;
        std::string message;
    };
    std::string thirtyOne;
    for (int i = 0; i < 31; ++i) thirtyOne += "<red/>";
    const std::vector<Case> cases = {
        {"<endCondition><lose>2147483647</lose></endCondition>", "<lose>: lose 2147483647 is outside 1 to 1000"},
        {"<endCondition><win>99999999999999999999</win></endCondition>",
         "<win>: win 9223372036854775807 is outside 1 to 1000"},
        {"<tutorialTurn><patients><red health=\"-2147483648\"/></patients></tutorialTurn>",
         "<red>: health -2147483648 is outside 0 to 8"},
        {"<tutorialTurn><patients><red health=\"9\"/></patients></tutorialTurn>", "<red>: health 9 is outside 0 to 8"},
        {"<queueStart/><section><duration>2147483647</duration></section>",
         "<duration>: duration 2147483647 is outside 0 to 10000"},
        {"<rooms><ward x=\"2147483647\" y=\"1\">red</ward></rooms>", "<ward>: x 2147483647 is outside -1000 to 1000"},
        {"<rooms><lobby x=\"2\" y=\"-99999\"/></rooms>", "<lobby>: y -99999 is outside -1000 to 1000"},
        {"<hallways><hallway x=\"99999999999\" y=\"0\"/></hallways>",
         "<hallway>: x 99999999999 is outside -1000 to 1000"},
        {"<tutorialTurn><message highlight=\"room\" hlx=\"5000\" hly=\"1\">m</message></tutorialTurn>",
         "<message>: hlx 5000 is outside -1000 to 1000"},
        {"<tableau><wardWeight>1e300</wardWeight></tableau>",
         "<wardWeight>: weight \"1e300\" must be a finite number of 0 or more, at most 1000000"},
        {"<tutorialTurn><patients>" + thirtyOne + "</patients></tutorialTurn>",
         "<patients>: more than 30 patients arrive at once"},
    };
    for (const auto& c : cases) {
        const std::string path = "levels/broken/level_range.xml";
        auto l = load("<level>\n  " + c.body + "\n</level>\n", path);
        EXPECT_FALSE(l.level) << c.body;
        EXPECT_EQ(l.error.rfind(path + ": line 2: ", 0), 0u) << l.error;
        EXPECT_NE(l.error.find(c.message), std::string::npos) << c.body << "\n  got: " << l.error;
    }
}

// `characters` characters in `lines` lines of narrow letters, each line
// starting with `first` and all but the first `perLine` characters long with
// the line break before it: short enough lines that the text fits its panel
// at the character limit.
std::string narrowLines(int characters, int lines, int perLine, const std::string& first = "i") {
    const auto line = [&](int length) { return first + std::string(static_cast<std::size_t>(length - 1), 'i'); };
    std::string text = line(characters - (lines - 1) * perLine);
    for (int i = 1; i < lines; ++i) text += "\n" + line(perLine - 1);
    return text;
}

// A tutorial message or a description longer than a panel can lay out at
// once is refused where it stands, with the limit; one at the limit loads,
// and the limit counts characters, not the bytes of their UTF-8.
TEST_F(LevelFileErrors, TextsLongerThanAPanelShowsAreRefused) {
    const int limit = velmora::gl::levels::LevelFile::MAX_TEXT_LENGTH;
    // At the limit, in 25 lines for the message panel and 13 for the card.
    const std::string message = narrowLines(limit, 25, 40);
    const std::string description = narrowLines(limit, 13, 80);
    ASSERT_EQ(message.size(), static_cast<std::size_t>(limit));
    ASSERT_EQ(description.size(), static_cast<std::size_t>(limit));
    std::string bold;
    while (bold.size() < 200000 * 6) bold += "**w0** ";
    struct Case {
        std::string body;
        std::string refusal;  // empty: the file loads
    };
    const std::vector<Case> cases = {
        {"<tutorialTurn><message>" + message + "</message></tutorialTurn>", ""},
        {"<description>" + description + "</description>", ""},
        {"<tutorialTurn><message>" + message + "a</message></tutorialTurn>",
         "line 2: <message>: the text holds 1001 characters, more than the 1000 a panel can show"},
        {"<description>" + description + "a</description>",
         "line 2: <description>: the text holds 1001 characters, more than the 1000 a panel can show"},
        {"<tutorialTurn><message>" + bold + "</message></tutorialTurn>",
         "line 2: <message>: the text holds " + std::to_string(bold.size()) + " characters, more than the 1000"},
    };
    // An é (two bytes) at the start of every line.
    const std::string accents = narrowLines(limit, 25, 40, "\xC3\xA9");
    ASSERT_EQ(accents.size(), static_cast<std::size_t>(limit + 25));
    for (const auto& c : cases) {
        const std::string path = "levels/long/tutorial_long.xml";
        auto l = load("<level>\n  " + c.body + "\n</level>\n", path);
        if (c.refusal.empty()) {
            EXPECT_TRUE(l.level) << l.error;
        } else {
            EXPECT_FALSE(l.level);
            EXPECT_EQ(l.error.rfind(path + ": " + c.refusal, 0), 0u) << l.error.substr(0, 200);
        }
    }
    auto l = load("<level>\n  <tutorialTurn><message>" + accents + "</message></tutorialTurn>\n</level>\n");
    EXPECT_TRUE(l.level) << l.error;
    l = load("<level>\n  <tutorialTurn><message>" + accents + "a</message></tutorialTurn>\n</level>\n");
    EXPECT_NE(l.error.find("holds 1001 characters"), std::string::npos) << l.error.substr(0, 200);
}

// A message quotes the file's bytes escaped: no control character reaches a
// terminal or a popup, and no line break splits one problem in two.
TEST_F(LevelFileErrors, MessagesQuoteTheFilesBytesEscaped) {
    struct Case {
        std::string body;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"<rooms><ward x=\"1\" y=\"1\">\x1b[31mred\x07</ward></rooms>", "\"\\x1B[31MRED\\x07\""},
        {"<tutorialTurn><action type=\"jump&#10;turn 2: ok\"/></tutorialTurn>",
         "unexpected type \"jump\\x0Aturn 2: ok\""},
        {"<tutorialTurn><message click=\"room 1&#13;\x1b]0;x\">m</message></tutorialTurn>",
         "click \"room 1\\x0D\\x1B]0;x\""},
        {"<tutorialTurn><patients><r\xff\xfe/></patients></tutorialTurn>", "\"R\\xFF\\xFE\""},
        {"<endCondition><win>\x1b[2J</win></endCondition>", "win 0 is outside 1 to 1000"},
    };
    for (const auto& c : cases) {
        auto l = load("<level>\n  " + c.body + "\n</level>\n", "levels/broken/level_bytes.xml");
        ASSERT_FALSE(l.level) << c.body;
        EXPECT_NE(l.error.find(c.quoted), std::string::npos) << l.error;
        for (const char byte : l.error) {
            const auto u = static_cast<unsigned char>(byte);
            EXPECT_TRUE(u >= 0x20 && u < 0x7F) << "raw byte " << int(u) << " in " << l.error;
        }
    }
}

// Bytes of the fixtures flipped, dropped, doubled and cut: the loader refuses
// or loads each one, and a loaded one starts.
TEST_F(LevelFileErrors, MutatedFilesNeverCrashTheLoader) {
    const std::vector<std::string> sources{readLevelData("fixture/level_full.xml"), readLevelData("tut/tutorial_a.xml"),
                                           readLevelData("fixture/level_12.xml")};
    const std::string alphabet = "<>/=\"'&;|_*-+.0123456789 \n\txXeE-abcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(19);
    int loaded = 0;
    int refused = 0;
    for (int i = 0; i < 1500; ++i) {
        std::string text = sources[random() % sources.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 5) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1 + random() % 8);
                    break;
                case 2:
                    text.insert(at, text.substr(random() % text.size(), 1 + random() % 40));
                    break;
                case 3:
                    text.resize(at);
                    break;
                default:
                    text[at] = static_cast<char>(random() % 256);
            }
        }
        auto l = load(text, i % 2 ? "levels/fuzz/tutorial_x.xml" : "levels/fuzz/level_x.xml");
        if (l.level) {
            ++loaded;
            l.hospital->init();
            l.hospital->getPatientQueue().updatePatientPredictions();
        } else {
            ++refused;
            EXPECT_FALSE(l.error.empty());
        }
        traces.clear();
    }
    // Both outcomes happen, so the mutations reach past the XML reader.
    EXPECT_GT(loaded, 30);
    EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace quillory_test
