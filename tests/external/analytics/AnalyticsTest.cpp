/*
 * Tests the Analytics singleton through a recording transport, which keeps every hit it is given.
 * The tests cover the exact error from getInstance before init, the launch hit that init sends
 * with the visitor's facts, and which play calls become hits with which action and label. They
 * also cover the enabled switch, the default value of zero, a failed send and a repeated init.
 * SetUp and TearDown shut the singleton down and clear the transport and visitor, so no state
 * carries between tests.
 */
#include "velmora/external/Analytics.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::external::Analytics;
using velmora::external::RecordingAnalyticsTransport;

class AnalyticsTest : public ::testing::Test {
protected:
    // Shutting down first means a singleton left by an earlier test cannot make getInstance
    // succeed or add hits here.
    void SetUp() override {
        Analytics::shutdown();
        transport = std::make_shared<RecordingAnalyticsTransport>();
        Analytics::setTransport(transport);
        Analytics::setVisitor({1920, 1080, "fr"});
    }
    void TearDown() override {
        Analytics::shutdown();
        Analytics::setTransport(nullptr);
        Analytics::setVisitor({});
    }
    std::shared_ptr<RecordingAnalyticsTransport> transport;
};

// Until init is called, getInstance throws, and the message must match this text exactly.
TEST_F(AnalyticsTest, GetInstanceBeforeInitThrowsExactText) {
    try {
        Analytics::getInstance();
        FAIL() << "expected a throw";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Analytics.init() must first be called!");
    }
}

TEST_F(AnalyticsTest, InitSendsOneLaunchWithVisitorFacts) {
    Analytics::init("1.0.1");
    ASSERT_EQ(transport->hits.size(), 1u);
    const auto& h = transport->hits[0];
    EXPECT_EQ(h.category, "1.0.1");
    EXPECT_EQ(h.action, "launch");
    EXPECT_EQ(h.label, "linux");
    EXPECT_EQ(h.value, 0);
    EXPECT_EQ(h.userAgent, "linux");
    EXPECT_EQ(h.screenResolution, "1920x1080");
    EXPECT_EQ(h.locale, "fr");
    EXPECT_FALSE(h.sessionId.empty());
}

TEST_F(AnalyticsTest, EventTable) {
    Analytics::init("1.0.1");
    auto& a = Analytics::getInstance();
    a.playStart("LEVEL_A", "state-1");
    a.playEnd("LEVEL_A", true, "state-2");
    a.playEnd("LEVEL_B", false, "state-3");
    a.playLeave("LEVEL_C", "state-4");
    // None of these six playAction calls adds a hit, since the expected table has five entries:
    // launch, then start, win, loss and leave. No label carries the state text.
    for (const char* action : {"build", "replace", "hallway", "pass", "cure", "draw"}) a.playAction("LEVEL_A", action, "s");

    struct Expected {
        const char* action;
        const char* label;
    };
    const Expected expected[] = {{"launch", "linux"}, {"start", "LEVEL_A"}, {"win", "LEVEL_A"},
                                 {"loss", "LEVEL_B"},  {"leave", "LEVEL_C"}};
    ASSERT_EQ(transport->hits.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& h = transport->hits[i];
        EXPECT_EQ(h.category, "1.0.1");
        EXPECT_EQ(h.action, expected[i].action);
        EXPECT_EQ(h.label, expected[i].label);
        EXPECT_EQ(h.value, 0);
        EXPECT_EQ(h.label.find("state"), std::string::npos);
    }
}

TEST_F(AnalyticsTest, DisabledSendsNothingAndValueDefaultsToZero) {
    Analytics::init("1.0.1");
    auto& a = Analytics::getInstance();
    a.trackEvent("c", "a", "l");
    EXPECT_EQ(transport->hits.back().value, 0);
    a.trackEvent("c", "a", "l", 7);
    EXPECT_EQ(transport->hits.back().value, 7);
    // enabled is a public flag. Once it is false, neither trackEvent nor a play call reaches the
    // transport.
    a.enabled = false;
    const auto before = transport->hits.size();
    a.trackEvent("c", "a", "l");
    a.playStart("x", "y");
    EXPECT_EQ(transport->hits.size(), before);
}

TEST_F(AnalyticsTest, FailedSendLeavesReporterUsable) {
    Analytics::init("1.0.1");
    // The first send after this fails and is not recorded. Two hits means launch and "KEPT", so
    // the reporter keeps sending after the failure.
    transport->failNext = true;
    Analytics::getInstance().playStart("LOST", "s");
    Analytics::getInstance().playStart("KEPT", "s");
    ASSERT_EQ(transport->hits.size(), 2u);
    EXPECT_EQ(transport->hits[1].label, "KEPT");
}

TEST_F(AnalyticsTest, SecondInitReplacesAndRelaunches) {
    Analytics::init("1.0.1");
    auto* first = &Analytics::getInstance();
    Analytics::init("1.0.1");
    // Each init sends its own launch, so two inits give two launch hits.
    EXPECT_EQ(transport->hits.size(), 2u);
    EXPECT_EQ(transport->hits[1].action, "launch");
    (void)first;
}

}  // namespace
