/*
 * Checks that ValueSerializer::encode followed by decode gives back an equal Value of the same
 * kind, for every kind and for edge numbers and text. Two helpers build the shared inputs:
 * levelStatuses gives an ordered map of records and lists, and nested gives arrays nested to a
 * chosen depth. Further tests check that plain JSON decodes, that malformed, oversized or too
 * deeply nested text decodes to nothing, that random input only ever yields decodable values, and
 * that accessors give neutral results for other kinds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/ValueSerializer.hpp"

using platform::storage::Value;
using platform::storage::ValueSerializer;

namespace {

// A map of two level records, keyed z before a so that insertion order can be told from sorted
// order; MapsAndListsKeepTheirOrder expects completed to be false under levels/z.xml and true
// under levels/a.xml.
Value levelStatuses() {
    Value status = Value::record();
    status.set("tutorial", true);
    // A quote and a newline in the text make the encoder escape them.
    status.set("name", "First \"steps\"\nline two");
    status.set("nextLevel", nullptr);
    Value access = Value::list();
    access.push("levels/b.xml");
    access.push("levels/a.xml");
    // Pushing to the front gives the order c, b, a, which MapsAndListsKeepTheirOrder checks.
    access.pushFront("levels/c.xml");
    status.set("allowsAccessTo", access);
    status.set("setNum", 3);
    Value map = Value::map();
    map.set("levels/z.xml", status);
    status.set("completed", true);
    map.set("levels/a.xml", status);
    return map;
}

// Wraps the number 1 in depth one-element arrays, so nested(2) is [[1]].
Value nested(int depth) {
    Value v = 1;
    for (int i = 0; i < depth; ++i) {
        Value a = Value::array();
        a.push(v);
        v = a;
    }
    return v;
}

}  // namespace

TEST(ValueSerializer, EveryKindComesBackUnchanged) {
    Value record = Value::record();
    record.set("effect", 0.5);
    record.set("music", 1.0);
    Value dollar = Value::record();
    // A record whose one field is named "$map" must still come back as a record, which the kind
    // check confirms.
    dollar.set("$map", 1);
    Value array = Value::array();
    array.push(nullptr);
    array.push(Value::list());
    array.push(Value::map());
    array.push(Value::record());

    // The cases include -0.0, the smallest subnormal, NaN and both infinities; NaN passes only if
    // Value's == counts NaN equal to itself.
    const std::vector<Value> cases = {Value(),
                                      Value(true),
                                      Value(false),
                                      Value(0),
                                      Value(-7),
                                      Value(INT_MAX),
                                      Value(INT_MIN),
                                      Value(0.1),
                                      Value(1.0),
                                      Value(-0.0),
                                      Value(1e308),
                                      Value(5e-324),
                                      Value(1.0 / 3.0),
                                      Value(std::numeric_limits<double>::quiet_NaN()),
                                      Value(std::numeric_limits<double>::infinity()),
                                      Value(-std::numeric_limits<double>::infinity()),
                                      Value(""),
                                      Value("quotes \" and \\ and\r\nnewlines"),
                                      Value("Unicode: \xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x99"),
                                      record,
                                      dollar,
                                      levelStatuses(),
                                      array,
                                      nested(60)};
    for (const auto& v : cases) {
        const std::string text = ValueSerializer::encode(v);
        const auto back = ValueSerializer::decode(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_TRUE(*back == v) << text;
        // Checked apart from == so that, for example, Value(1.0) cannot come back as an int or a
        // record as a map.
        EXPECT_EQ(back->kind(), v.kind()) << text;
    }
}

TEST(ValueSerializer, MapsAndListsKeepTheirOrder) {
    const auto back = ValueSerializer::decode(ValueSerializer::encode(levelStatuses()));
    ASSERT_TRUE(back && back->isMap());
    // The key order is insertion order, z then a, not sorted order.
    EXPECT_EQ(back->keys(), (std::vector<std::string>{"levels/z.xml", "levels/a.xml"}));
    const Value& list = back->get("levels/a.xml").get("allowsAccessTo");
    ASSERT_TRUE(list.isList());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asText(), "levels/c.xml");
    EXPECT_EQ(list.at(1).asText(), "levels/b.xml");
    EXPECT_EQ(list.at(2).asText(), "levels/a.xml");
    EXPECT_FALSE(back->get("levels/z.xml").get("completed").asBool());
    EXPECT_TRUE(back->get("levels/a.xml").get("completed").asBool());
}

TEST(ValueSerializer, PlainJsonReadsAsRecordsArraysAndNumbers) {
    // 3000000000 is above INT_MAX (2147483647), so it is expected as a float; 1e2 reads as 100.
    const auto v = ValueSerializer::decode(R"({"a": [1, 2.5, "x"], "b": 3000000000, "c": 1e2})");
    ASSERT_TRUE(v && v->isRecord());
    EXPECT_TRUE(v->get("a").isArray());
    EXPECT_EQ(v->get("a").at(0).asInt(), 1);
    EXPECT_DOUBLE_EQ(v->get("a").at(1).asNumber(), 2.5);
    EXPECT_TRUE(v->get("b").isFloat());
    EXPECT_DOUBLE_EQ(v->get("b").asNumber(), 3e9);
    EXPECT_DOUBLE_EQ(v->get("c").asNumber(), 100);
}

TEST(ValueSerializer, BadTextGivesNothing) {
    // MAX_TEXT_SIZE characters plus the two quotes, two bytes over the limit.
    const std::string tooLarge = "\"" + std::string(ValueSerializer::MAX_TEXT_SIZE, 'a') + "\"";
    const std::string tooDeep = std::string(100, '[') + std::string(100, ']');
    const std::vector<std::string> cases = {"",
                                            " ",
                                            "{",
                                            "nul",
                                            "[1,]",
                                            "{\"a\" 1}",
                                            "\"unterminated",
                                            "\xff\xfe",
                                            "1 2",
                                            tooLarge,
                                            tooDeep,
                                            std::string(100000, '{')};
    for (const auto& text : cases) {
        EXPECT_FALSE(ValueSerializer::decode(text).has_value()) << text.substr(0, 40);
    }
    // The boundary on the accepted side, so that the depth limit is not set too low.
    EXPECT_TRUE(ValueSerializer::decode(ValueSerializer::encode(nested(63))).has_value());
}

TEST(ValueSerializer, RandomBytesNeverCrashTheReader) {
    std::mt19937 random(12345);
    const std::string seedText = ValueSerializer::encode(levelStatuses());
    const std::string alphabet = "{}[]\":,\\$0123456789.eE+-tfnaluxrsmp \n";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Rounds cycle through three kinds of input, a thousand rounds each.
        switch (round % 3) {
            case 0: {  // raw bytes
                text.resize(random() % 200);
                for (auto& c : text) c = static_cast<char>(random() % 256);
                break;
            }
            case 1: {  // JSON-ish characters
                text.resize(random() % 200);
                for (auto& c : text) c = alphabet[random() % alphabet.size()];
                break;
            }
            default: {  // a valid record with a few bytes changed
                text = seedText;
                for (int k = 0; k < 3; ++k) text[random() % text.size()] = alphabet[random() % alphabet.size()];
            }
        }
        const auto v = ValueSerializer::decode(text);
        // Whatever decodes must re-encode to text that decodes again.
        if (v) {
            EXPECT_TRUE(ValueSerializer::decode(ValueSerializer::encode(*v)).has_value());
        }
    }
}

TEST(ValueSerializer, ValueAccessorsGiveNeutralResultsForOtherKinds) {
    Value text = "x";
    EXPECT_EQ(text.asInt(), 0);
    EXPECT_FALSE(text.asBool());
    EXPECT_TRUE(text.get("anything").isNull());
    // asInt truncates toward zero and maps NaN to 0.
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    Value record;
    record["a"] = 1;  // null becomes a record on first field
    EXPECT_TRUE(record.isRecord());
    EXPECT_TRUE(record.remove("a"));
    EXPECT_FALSE(record.has("a"));
}
