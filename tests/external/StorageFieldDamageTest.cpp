/*
 * Checks what Storage::readField does when a settings field stored in the "options" record is
 * damaged and when it is whole or absent. A damaged field should come back as the caller's
 * default, be written back as serialized text that survives a new run, and raise exactly one trace
 * line naming the record and the field. A whole or absent field should pass through with no trace
 * line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GameTestSupport.hpp"
#include "platform/services/ScopedDataHome.hpp"
#include "platform/storage/SharedObject.hpp"
#include "velmora/external/Storage.hpp"

using platform::storage::Value;
using quillory_test::ScopedDataHome;
using velmora::external::Storage;

namespace {

// A settings record read back from a player's file: used only when whole,
// otherwise replaced by its default, written back and named in a trace line.
class StorageFieldDamageTest : public testing::Test {
protected:
    // Clearing the cache both on entry and on exit means no record cached by another test is read
    // here, and none is left for the next test.
    StorageFieldDamageTest() { Storage::objectCache.clear(); }
    ~StorageFieldDamageTest() override { Storage::objectCache.clear(); }
    ScopedDataHome home;
    game_test::TraceRecorder trace;
    // This reference is bound to the recorder's lines, so it must be declared after trace, which
    // is therefore built first.
    std::vector<std::string>& lines = trace.lines;
};

TEST_F(StorageFieldDamageTest, DamagedSettingsFieldsAreReplacedWrittenBackAndNamed) {
    struct Case {
        const char* field;
        Value stored;
        Value defaults;
    };
    Value textVolume = Value::record({{"effect", "0.2"}, {"music", 0.7}});
    Value missingFlag = Value::record({{"fullscreen", true}});
    Value wrongFlag = Value::record({{"fullscreen", 1}, {"rotate", false}});
    // Each case is damaged in a different way: a volume held as text, a bare number, text the
    // serializer cannot read, a list where a record belongs, a screen record holding only
    // fullscreen, and a fullscreen flag given as the integer 1.
    const std::vector<Case> cases{
        {"volumes", Storage::objectToString(textVolume), Storage::defaultVolumes()},
        {"volumes", 3, Storage::defaultVolumes()},
        {"volumes", "not serializer text", Storage::defaultVolumes()},
        {"screen", Storage::objectToString(Value::list()), Storage::defaultScreen()},
        {"screen", Storage::objectToString(missingFlag), Storage::defaultScreen()},
        {"screen", Storage::objectToString(wrongFlag), Storage::defaultScreen()},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the count below covers only this one read.
        lines.clear();
        Storage::getData("options").set(c.field, c.stored);
        const Value read = Storage::readField("options", c.field, c.defaults);
        EXPECT_TRUE(read == c.defaults) << c.field << " " << Storage::objectToString(c.stored);
        // Exactly one line per damaged read: a second line would mean a repeated report, and none
        // would mean the damage was mended without being named.
        ASSERT_EQ(lines.size(), 1u) << c.field;
        EXPECT_NE(lines[0].find("\"options\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("\"") + c.field + "\""), std::string::npos) << lines[0];
        // Written back, and on disk for the next run.
        EXPECT_EQ(Storage::getData("options").get(c.field).asText(), Storage::objectToString(c.defaults));
        // Dropping the cache and closing every shared object makes the next getData reopen the
        // record from disk, as a new run would.
        Storage::objectCache.clear();
        platform::storage::SharedObject::closeAll();
        // This test never calls flushData, so the default being found after the reopen shows that
        // readField wrote it to disk itself.
        EXPECT_EQ(Storage::getData("options").get(c.field).asText(), Storage::objectToString(c.defaults));
    }
}

// Integer 1 for the effect volume is accepted, because whole numbers may be read back as integers.
// Reading the "screen" field, which was never stored, returns the default but writes nothing, so a
// first run leaves the field null.
TEST_F(StorageFieldDamageTest, WholeOrAbsentFieldsSayNothing) {
    Value volumes = Value::record({{"effect", 1}, {"music", 0.25}});  // whole numbers may come back as integers
    Storage::getData("options").set("volumes", Storage::objectToString(volumes));
    EXPECT_TRUE(Storage::readField("options", "volumes", Storage::defaultVolumes()) == volumes);
    EXPECT_TRUE(Storage::readField("options", "screen", Storage::defaultScreen()) == Storage::defaultScreen());
    EXPECT_TRUE(Storage::getData("options").get("screen").isNull()) << "nothing written for a first run";
    EXPECT_TRUE(lines.empty());
}

}  // namespace
