/*
 * Tests Progress::load, which matches saved progress (a data hash, the shown island and per-level
 * statuses) against the current level set text. The fixture reads a four-island set, and
 * savedAfter builds a Saved record from fresh statuses changed by a play callback. Each test
 * checks the Loaded result: its statuses, its island, its contentUpdate flag and which of its
 * three write flags are set. When the saved hash equals the digest of the text, the saved state is
 * used as it is or repaired entry by entry. When the hash differs, completions carry over, skips
 * do not, and contentUpdate tells the player.
 */
#include <gtest/gtest.h>

#include <functional>

#include "velmora/gl/levels/Progress.hpp"
#include "velmora/gl/levels/Unlock.hpp"

namespace {

using platform::storage::Value;
using velmora::gl::levels::IslandState;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelStatusMap;
using velmora::gl::levels::Progress;
using velmora::gl::levels::statusesToValue;
using velmora::gl::levels::Unlock;

// Four islands; island 0: tutorial T opens A, A opens B and puzzle P.
// Islands 1 to 3: one level each (c, d, e).
std::string levelSetText(const std::string& lastName = "e") {
    std::string text =
        "<levelset><levels><tutorial file=\"levels/tutorial_t.xml\"/><level file=\"levels/a.xml\"/>"
        "<level file=\"levels/b.xml\"/></levels><puzzles><level file=\"levels/p.xml\"/></puzzles>"
        "<structure><node x=\"0\" y=\"0\"/><node x=\"100\" y=\"0\"/><optional x=\"100\" y=\"60\"/>"
        "<node x=\"200\" y=\"0\"/><arrow x=\"300\" y=\"0\"/></structure></levelset>\n";
    // Islands 1 to 3 each hold one level. Only the last name can be changed, so a test can produce
    // a different text (and digest) in which e is replaced.
    for (const std::string& f : {std::string("c"), std::string("d"), lastName}) {
        text += "<levelset><levels><level file=\"levels/" + f +
                ".xml\"/></levels><puzzles/><structure><node x=\"0\" y=\"0\"/></structure></levelset>\n";
    }
    return text;
}

struct ProgressLoad : ::testing::Test {
    std::string text = levelSetText();
    // The set is read from the same text that savedAfter hashes, so a saved record matches the
    // file unless a test overwrites dataHash.
    LevelSet set = LevelSet::read(text);

    // What a first run followed by some play would have saved.
    Progress::Saved savedAfter(const std::function<void(LevelStatusMap&)>& play, IslandState shown = {0, 0}) {
        auto statuses = set.freshStatuses();
        play(statuses);
        Progress::Saved saved;
        // Storing the digest of the fixture text makes load take the same-file path. Tests assign
        // another string to reach the content-update path.
        saved.dataHash = Progress::digest(text);
        saved.hasCurrentSet = true;
        saved.currentSet = shown.toValue();
        saved.hasStatuses = true;
        saved.statuses = statusesToValue(statuses);
        return saved;
    }
    bool open(const Progress::Loaded& l, const std::string& f) {
        // at throws when the file is absent from the loaded map, so this also asserts that the
        // level exists.
        return l.statuses.at("levels/" + f + ".xml")->allowedAccess;
    }
};

TEST_F(ProgressLoad, TheDigestIsMd5InLowerCaseHex) {
    // These are the standard MD5 test vectors for the empty string and "abc".
    EXPECT_EQ(Progress::digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Progress::digest("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(ProgressLoad, AFirstRunWritesTheFreshStatusesQuietly) {
    // An empty Saved means nothing was stored. All three writes are requested, but contentUpdate
    // stays false because there was no earlier file to differ from.
    const auto loaded = Progress::load(set, text, {});
    EXPECT_FALSE(loaded.contentUpdate);
    EXPECT_TRUE(loaded.writeDataHash && loaded.writeCurrentSet && loaded.writeStatuses);
    EXPECT_EQ(loaded.currentSet, (IslandState{0, 0}));
    EXPECT_EQ(loaded.digest, Progress::digest(text));
    EXPECT_EQ(statusesToValue(loaded.statuses), statusesToValue(set.statuses));
}

TEST_F(ProgressLoad, TheSameFileGivesTheSavedStateAndWritesNothing) {
    const auto saved = savedAfter(
        [](LevelStatusMap& s) {
            Unlock::skip(s, "levels/tutorial_t.xml");
            s.at("levels/a.xml")->newLevel = false;
        },
        {2, 3});
    const auto loaded = Progress::load(set, text, saved);
    EXPECT_FALSE(loaded.contentUpdate);
    EXPECT_FALSE(loaded.writeDataHash || loaded.writeCurrentSet || loaded.writeStatuses);
    EXPECT_EQ(loaded.currentSet, (IslandState{2, 3}));
    EXPECT_EQ(statusesToValue(loaded.statuses), saved.statuses);
}

TEST_F(ProgressLoad, AContentUpdateCarriesCompletionsNotSkips) {
    const auto saved = savedAfter(
        [](LevelStatusMap& s) {
            Unlock::skip(s, "levels/tutorial_t.xml");  // opens A by a skip only
            s.at("levels/a.xml")->newLevel = false;    // A launched, not won
            s.at("levels/d.xml")->newLevel = false;    // launched on island 2
            Unlock::complete(s, "levels/c.xml");
        },
        {2, 2});
    // Only the last island changes from e to f, so the digest differs, e disappears and f arrives
    // fresh.
    const std::string changed = levelSetText("f");
    const auto newSet = LevelSet::read(changed);
    const auto loaded = Progress::load(newSet, changed, saved);
    EXPECT_TRUE(loaded.contentUpdate);
    EXPECT_TRUE(loaded.writeDataHash && loaded.writeCurrentSet && loaded.writeStatuses);
    EXPECT_EQ(loaded.digest, Progress::digest(changed));
    EXPECT_FALSE(open(loaded, "a"));  // the skip is not carried
    EXPECT_FALSE(loaded.statuses.at("levels/a.xml")->newLevel);
    EXPECT_TRUE(loaded.statuses.at("levels/c.xml")->completed);
    EXPECT_FALSE(loaded.statuses.at("levels/c.xml")->newLevel);
    EXPECT_TRUE(loaded.statuses.at("levels/f.xml")->newLevel);
    EXPECT_FALSE(loaded.statuses.count("levels/e.xml"));
    // After an update the shown island returns to 0. The furthest island becomes 2, the island
    // where d was launched; d is still in the new file.
    EXPECT_EQ(loaded.currentSet, (IslandState{0, 2}));
}

TEST_F(ProgressLoad, AWinOpensTheNewFilesLinks) {
    const auto saved = savedAfter([](LevelStatusMap& s) { Unlock::complete(s, "levels/a.xml"); });
    // The new file inserts a level Z after A.
    std::string changed = text;
    // A replace of length 0 inserts z before b. The next line inserts a node at x=150 before the
    // node at x=200, giving z its place in the structure.
    changed.replace(changed.find("<level file=\"levels/b.xml\"/>"), 0, "<level file=\"levels/z.xml\"/>");
    changed.replace(changed.find("<node x=\"200\""), 0, "<node x=\"150\" y=\"0\"/>");
    const auto newSet = LevelSet::read(changed);
    const auto loaded = Progress::load(newSet, changed, saved);
    // A's win is replayed against the new structure, so its links now open z and p, while b,
    // placed behind z, stays closed.
    EXPECT_TRUE(open(loaded, "a"));  // a won level is open again in any case
    EXPECT_TRUE(open(loaded, "z"));
    EXPECT_TRUE(open(loaded, "p"));
    EXPECT_FALSE(open(loaded, "b"));
}

TEST_F(ProgressLoad, UnusableOldStatusesStillTellThePlayerAndSaveFreshOnes) {
    Progress::Saved saved;
    saved.dataHash = "0123";
    // A null Value under hasStatuses stands for stored text that did not parse. The hash "0123"
    // differs from the digest, so this still counts as a content update.
    saved.hasStatuses = true;  // the text did not parse: null
    const auto loaded = Progress::load(set, text, saved);
    EXPECT_TRUE(loaded.contentUpdate);
    EXPECT_TRUE(loaded.writeStatuses);
    EXPECT_EQ(statusesToValue(loaded.statuses), statusesToValue(set.statuses));
}

TEST_F(ProgressLoad, AMalformedOldEntryIsPassedOverAndTheRestCarry) {
    auto saved = savedAfter([](LevelStatusMap& s) {
        Unlock::complete(s, "levels/tutorial_t.xml");
        Unlock::complete(s, "levels/c.xml");
    });
    saved.dataHash = "old";
    // Map order puts a.xml before c.xml: a broken a.xml must not stop c.xml.
    saved.statuses["levels/a.xml"] = Value::record({{"completed", 1}});
    const auto loaded = Progress::load(set, text, saved);
    EXPECT_TRUE(loaded.statuses.at("levels/tutorial_t.xml")->completed);
    EXPECT_TRUE(loaded.statuses.at("levels/c.xml")->completed);
    EXPECT_FALSE(loaded.statuses.at("levels/a.xml")->completed);
    EXPECT_TRUE(open(loaded, "a"));
}

TEST_F(ProgressLoad, SavedStatusesAreRepairedEntryByEntry) {
    auto saved = savedAfter([](LevelStatusMap& s) { Unlock::complete(s, "levels/tutorial_t.xml"); });
    saved.statuses["levels/b.xml"].set("completed", "yes");                     // wrong kind: the file's entry
    saved.statuses["levels/a.xml"].set("bonus", 3);                             // unknown field: dropped
    saved.statuses.remove("levels/c.xml");                                      // missing: the file's entry
    saved.statuses.set("levels/gone.xml", saved.statuses.get("levels/d.xml"));  // unknown file: dropped
    const auto loaded = Progress::load(set, text, saved);
    // The hash matches, so repairs request a status write but neither report a content update nor
    // rewrite the hash.
    EXPECT_FALSE(loaded.contentUpdate);
    EXPECT_TRUE(loaded.writeStatuses);
    EXPECT_FALSE(loaded.writeDataHash);
    EXPECT_TRUE(loaded.statuses.at("levels/tutorial_t.xml")->completed);
    EXPECT_TRUE(open(loaded, "a"));
    EXPECT_EQ(*loaded.statuses.at("levels/b.xml"), *set.statuses.at("levels/b.xml"));
    EXPECT_EQ(*loaded.statuses.at("levels/c.xml"), *set.statuses.at("levels/c.xml"));
    EXPECT_FALSE(loaded.statuses.count("levels/gone.xml"));
    EXPECT_FALSE(statusesToValue(loaded.statuses).get("levels/a.xml").has("bonus"));
}

TEST_F(ProgressLoad, UnparseableSavedStatusesUnderTheSameFileFallBackToTheFile) {
    auto saved = savedAfter([](LevelStatusMap&) {});
    // A null statuses value under a matching hash is replaced by the file's fresh statuses without
    // telling the player.
    saved.statuses = Value();
    const auto loaded = Progress::load(set, text, saved);
    EXPECT_TRUE(loaded.writeStatuses);
    EXPECT_FALSE(loaded.contentUpdate);
    EXPECT_EQ(statusesToValue(loaded.statuses), statusesToValue(set.statuses));
}

TEST_F(ProgressLoad, TheStoredIslandIsClampedToTheMap) {
    struct Case {
        Value stored;
        IslandState expected;
        bool written;
    };
    // The island is clamped to 0..3, and the furthest island is raised to at least the island and
    // capped at 3. A missing maxIsland takes the island's value, doubles are read as numbers, and
    // null gives {0, 0}. A write happens whenever the result differs from what was stored.
    const std::vector<Case> cases = {
        {IslandState{2, 3}.toValue(), {2, 3}, false},
        {IslandState{9, 12}.toValue(), {3, 3}, true},
        {IslandState{-4, -1}.toValue(), {0, 0}, true},
        {IslandState{2, 1}.toValue(), {2, 2}, true},
        {Value::record({{"island", 1}}), {1, 1}, true},
        {Value(), {0, 0}, true},
        {Value::record({{"island", 1.0}, {"maxIsland", 2.0}}), {1, 2}, true},
    };
    for (const auto& c : cases) {
        auto saved = savedAfter([](LevelStatusMap&) {});
        saved.currentSet = c.stored;
        const auto loaded = Progress::load(set, text, saved);
        EXPECT_EQ(loaded.currentSet, c.expected);
        EXPECT_EQ(loaded.writeCurrentSet, c.written);
    }
}

TEST_F(ProgressLoad, ALaunchOnAnIslandTheNewFileDropsDoesNotCount) {
    const auto saved = savedAfter([](LevelStatusMap& s) { s.at("levels/e.xml")->newLevel = false; }, {3, 3});
    // Cutting the text before the last levelset drops island 3, so e's launch no longer raises the
    // furthest island and both values fall to 0.
    const std::string shorter = text.substr(0, text.rfind("<levelset>"));
    const auto shortSet = LevelSet::read(shorter);
    const auto loaded = Progress::load(shortSet, shorter, saved);
    EXPECT_EQ(loaded.currentSet, (IslandState{0, 0}));
}

}  // namespace
