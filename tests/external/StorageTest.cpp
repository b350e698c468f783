/*
 * Tests the Storage layer, in which named records are cached by their prefixed name, flushed to a
 * JSON file under the data home and read back after the cache and the shared objects are closed.
 * The tests also cover how serialized text turns back into values: records, text and lists are
 * kept, other values fall back to a default, and keys and order are kept. Separate readers cover a
 * field of any kind and a settings field whose shape must match its default. Nulled progress
 * fields survive a flush and still read as defaults.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/services/ScopedDataHome.hpp"
#include "velmora/external/Storage.hpp"

using platform::storage::Value;
using quillory_test::ScopedDataHome;
using velmora::external::Storage;

namespace {

// Every test starts from a new run in an empty store.
class StorageTest : public testing::Test {
protected:
    // The cache is static and shared by every test, so it is emptied at each start and end.
    // Together with ScopedDataHome, this gives each test an empty store.
    StorageTest() { Storage::objectCache.clear(); }
    ~StorageTest() override { Storage::objectCache.clear(); }
    ScopedDataHome home;
};

// Builds a volumes record with its keys in the order effect, then music, and takes any kind of
// value so that malformed records can be built as well.
Value volumes(Value effect, Value music) {
    Value v = Value::record();
    v.set("effect", std::move(effect));
    v.set("music", std::move(music));
    return v;
}

}  // namespace

// getData hands back a reference into the cached record. A write made through one reference shows
// through a later call, and operator[] creates the nested record "phaseDuration" as it is reached.
TEST_F(StorageTest, GetDataGivesTheSameRecordEveryTime) {
    Value& first = Storage::getData("options");
    first["phaseDuration"]["period"] = 0.3;
    Value& second = Storage::getData("options");
    EXPECT_EQ(&first, &second);
    EXPECT_DOUBLE_EQ(second.get("phaseDuration").get("period").asNumber(), 0.3);
    EXPECT_TRUE(second.get("screen").isNull());
}

TEST_F(StorageTest, RecordsAreNamedAfterThePrefix) {
    EXPECT_EQ(Storage::STORAGE_PREFIX, "velmora");
    // The object's name is the prefix, a dot and the key: "seed.random" becomes
    // "velmora.seed.random". The cache entry is kept under that full name.
    auto object = Storage::getObject("seed.random");
    EXPECT_EQ(object->name(), "velmora.seed.random");
    EXPECT_EQ(Storage::objectCache.count("velmora.seed.random"), 1u);
    // A second getObject for the same key returns the cached pointer, not a new object.
    EXPECT_EQ(Storage::getObject("seed.random"), object);
    Storage::getData("seed.random")["seed"] = "QWERTYUI";
    Storage::flushData("seed.random");
    // flushData writes the record to a file named after the object, with ".json" added, in the
    // scoped store.
    EXPECT_TRUE(std::filesystem::exists(home.store() / "velmora.seed.random.json"));

    // The next run reads back what was flushed.
    Storage::objectCache.clear();
    platform::storage::SharedObject::closeAll();
    EXPECT_EQ(Storage::getData("seed.random").get("seed").asText(), "QWERTYUI");
}

TEST_F(StorageTest, StringToObjectKeepsObjectsAndTextOnly) {
    const Value fallback = "the default";
    const Value record = volumes(0.25, 1.0);
    // A record survives the round trip through objectToString, and so do plain text and an array.
    EXPECT_TRUE(Storage::stringToObject(Storage::objectToString(record), fallback) == record);
    EXPECT_EQ(Storage::stringToObject(Storage::objectToString(Value("words")), fallback).asText(), "words");
    Value array = Value::array();
    array.push(1);
    EXPECT_TRUE(Storage::stringToObject(Storage::objectToString(array), fallback) == array);

    // Numbers, booleans and null serialize without trouble, yet stringToObject turns each one into
    // the fallback, because only records, lists and text are kept.
    const std::vector<Value> notObjects = {Value(3), Value(2.5), Value(true), Value(false), Value()};
    for (const auto& v : notObjects) {
        EXPECT_TRUE(Storage::stringToObject(Storage::objectToString(v), fallback) == fallback)
            << Storage::objectToString(v);
    }
    // Empty input, plain words, a record cut off after its first key, raw bytes and unclosed
    // brackets all give the fallback instead of an error.
    for (const std::string text : {"", "garbage", "{\"effect\":", "\x01\x02", "[[[[["}) {
        EXPECT_TRUE(Storage::stringToObject(text, fallback) == fallback) << text;
    }
}

TEST_F(StorageTest, MapsAndListsComeBackWithTheSameKeysAndOrder) {
    Value status = Value::record();
    Value access = Value::list();
    // The paths are pushed out of alphabetical order, so a sorted list would not come back equal.
    for (const char* path : {"levels/c.xml", "levels/a.xml", "levels/b.xml"}) access.push(path);
    status.set("allowsAccessTo", access);
    status.set("nextLevel", nullptr);
    status.set("setNum", 2);
    Value statuses = Value::map();
    statuses.set("levels/tutorial_1.xml", status);
    // The map's keys are also inserted out of sorted order. The keys() comparison and the first
    // list item ("levels/c.xml") check that the insertion order is kept.
    statuses.set("levels/level_1.xml", status);

    const Value back = Storage::stringToObject(Storage::objectToString(statuses), nullptr);
    ASSERT_TRUE(back.isMap());
    EXPECT_EQ(back.keys(), statuses.keys());
    EXPECT_TRUE(back == statuses);
    EXPECT_EQ(back.get("levels/level_1.xml").get("allowsAccessTo").at(0).asText(), "levels/c.xml");
}

// readField takes the fallback for an absent field, a null field, a stored number and text the
// serializer cannot read. It returns a decoded value only when the field holds serialized text of
// an object.
TEST_F(StorageTest, ReadWithDefaultUsesTheDefaultForAbsentNullAndBadFields) {
    Value& data = Storage::getData("progress");
    const Value fallback = Storage::defaultIslandState();
    EXPECT_TRUE(Storage::readField("progress", "currentSet", fallback) == fallback);
    data["currentSet"] = nullptr;
    EXPECT_TRUE(Storage::readField("progress", "currentSet", fallback) == fallback);
    // A number stored directly is not serialized text, so the read falls back.
    data["currentSet"] = 4;
    EXPECT_TRUE(Storage::readField("progress", "currentSet", fallback) == fallback);
    data["currentSet"] = "not serializer text";
    EXPECT_TRUE(Storage::readField("progress", "currentSet", fallback) == fallback);

    Value island = Value::record();
    island.set("island", 2);
    island.set("maxIsland", 3);
    data["currentSet"] = Storage::objectToString(island);
    EXPECT_TRUE(Storage::readField("progress", "currentSet", fallback) == island);
}

TEST_F(StorageTest, SettingsRecordsOfTheWrongShapeReadAsTheDefault) {
    Value list = Value::list();
    list.push(1.0);
    struct Case {
        Value stored;
        bool kept;
    };
    // readRecordField keeps a stored record only if its shape matches the default. Numeric effect
    // and music are kept, including the integers 1 and 0. Text, a list, a volume given as text, a
    // null volume and an empty record are all refused.
    const std::vector<Case> cases = {
        {volumes(0.2, 0.7), true}, {volumes(1, 0), true},  // whole numbers may come back as integers
        {Value("loud"), false},    {list, false},         {volumes("0.2", 0.7), false}, {volumes(0.2, nullptr), false},
        {Value::record(), false},
    };
    for (const auto& c : cases) {
        Storage::getData("options")["volumes"] = Storage::objectToString(c.stored);
        // The same field is overwritten for every case, so each read sees only that case's value.
        const Value read = Storage::readRecordField("options", "volumes", Storage::defaultVolumes());
        EXPECT_TRUE(read == (c.kept ? c.stored : Storage::defaultVolumes())) << Storage::objectToString(c.stored);
    }

    Value screen = Storage::defaultScreen();
    screen.set("fullscreen", true);
    Storage::getData("options")["screen"] = Storage::objectToString(screen);
    EXPECT_TRUE(Storage::readRecordField("options", "screen", Storage::defaultScreen()).get("fullscreen").asBool());
    // Serialized text is kept by stringToObject, but readRecordField refuses it when a record is
    // expected, so the unlocks read returns the default.
    Storage::getData("unlocks")["unlocks"] = Storage::objectToString(Value("randomMode"));
    EXPECT_TRUE(Storage::readRecordField("unlocks", "unlocks", Storage::defaultUnlocks()) == Storage::defaultUnlocks());
}

TEST_F(StorageTest, ResetProgressLeavesNullFieldsThatReadAsDefaults) {
    Value& progress = Storage::getData("progress");
    progress["dataHash"] = "0123456789abcdef0123456789abcdef";
    progress["currentSet"] = Storage::objectToString(Storage::defaultIslandState());
    Storage::getData("unlocks")["unlocks"] = Storage::objectToString(Storage::defaultUnlocks());
    Storage::flushData("progress");
    Storage::flushData("unlocks");
    // The fields are set to null rather than removed. "levelStatuses" was never set before and is
    // created here as null.
    for (const char* field : {"dataHash", "currentSet", "levelStatuses"}) progress[field] = nullptr;
    Storage::flushData("progress");

    Storage::objectCache.clear();
    platform::storage::SharedObject::closeAll();
    const Value& again = Storage::getData("progress");
    // After the reopen, the key is still present but holds null, and readField with a null default
    // reads it as null. The unlocks record, flushed separately, keeps its serialized text.
    EXPECT_TRUE(again.has("dataHash"));
    EXPECT_TRUE(again.get("dataHash").isNull());
    EXPECT_TRUE(Storage::readField("progress", "levelStatuses", nullptr).isNull());
    EXPECT_TRUE(Storage::getData("unlocks").get("unlocks").isText());
}
