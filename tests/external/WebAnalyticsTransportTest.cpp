/*
 * Tests the web analytics transport against a loopback HTTP server. Events are sent through the
 * Analytics singleton, and the form bodies the server receives are decoded to check each field.
 * Other tests check that a silent or refusing server neither blocks the game nor breaks later
 * sends, and that nothing is sent without an endpoint or a key. Refused endpoints must be reported
 * without user, password or query values. The fixture's environment variables and visitor data
 * feed every request, and it puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/services/LoopbackHttpServer.hpp"
#include "platform/services/Stopwatch.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/WebAnalyticsTransport.hpp"

using quillory_test::LoopbackHttpServer;
using quillory_test::timeOf;
using velmora::external::Analytics;
using velmora::external::WebAnalyticsTransport;
using namespace std::chrono_literals;

namespace {

// Splits a form body on '&' and each pair on its first '=', then decodes each %XX pair of hex
// digits into one byte. For example, "a=1&el=x%26y" gives {a: "1", el: "x&y"}.
std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    // Using <= lets the last pair, which has no '&' after it, be read; the loop ends once start
    // passes the end. An empty body or a trailing '&' adds an entry with an empty key.
    while (start <= body.size()) {
        const auto end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const auto eq = pair.find('=');
        std::string value;
        const std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A '%' needs two characters after it to be decoded. One nearer the end is copied as
            // it stands.
            if (raw[i] == '%' && i + 2 < raw.size()) {
                value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        // A pair without '=' becomes a key equal to the whole pair, since substr with npos takes
        // the rest, with an empty value. A repeated key keeps its last value.
        fields[pair.substr(0, eq)] = value;
        start = end + 1;
    }
    return fields;
}

// The reporter is a process-wide singleton: every test sets up its own
// transport and settings and puts the defaults back.
class WebAnalyticsTransportTest : public testing::Test {
protected:
    // The key and host come from the environment, and the visitor gives the screen size and locale
    // placed in every request.
    WebAnalyticsTransportTest() {
        ::setenv("QUILLORY_ANALYTICS_KEY", "QT-12345678-1", 1);
        ::setenv("QUILLORY_ANALYTICS_HOST", "quillory.example", 1);
        Analytics::setVisitor({1920, 1080, "en-GB"});
    }
    // Shuts the singleton down before clearing the transport and visitor. The endpoint variable,
    // which only some tests set, is removed too.
    ~WebAnalyticsTransportTest() override {
        Analytics::shutdown();
        Analytics::setTransport(nullptr);
        Analytics::setVisitor({});
        ::unsetenv("QUILLORY_ANALYTICS_KEY");
        ::unsetenv("QUILLORY_ANALYTICS_HOST");
        ::unsetenv("QUILLORY_ANALYTICS_ENDPOINT");
    }
};

}  // namespace

TEST_F(WebAnalyticsTransportTest, OneRequestPerEventWithEveryField) {
    LoopbackHttpServer server;
    ::setenv("QUILLORY_ANALYTICS_ENDPOINT", server.url().c_str(), 1);
    auto transport = WebAnalyticsTransport::fromEnvironment();
    Analytics::setTransport(transport);
    Analytics::init("1.0.1");
    // Three calls are made after init's launch, but only three requests are awaited: the "build"
    // action is expected to send nothing, so the requests are launch, start and loss.
    Analytics::getInstance().playStart("tutorial 1", "state text");
    Analytics::getInstance().playAction("tutorial 1", "build", "state text");
    // The '&' in this label must be encoded in the body, or formFields would split the label.
    Analytics::getInstance().playEnd("tutorial 1 & more", false, "state text");
    ASSERT_TRUE(server.waitForRequests(3, 5s));
    // Waiting for the sender to go idle after the server has the requests means no send is still
    // under way when the results are read.
    ASSERT_TRUE(transport->sender()->waitUntilIdle(5s));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const char* const actions[] = {"launch", "start", "loss"};
    const char* const labels[] = {"linux", "tutorial 1", "tutorial 1 & more"};
    std::string session;
    for (std::size_t i = 0; i < 3; ++i) {
        auto f = formFields(requests[i].body);
        EXPECT_EQ(f["ec"], "1.0.1");
        EXPECT_EQ(f["ea"], actions[i]);
        EXPECT_EQ(f["el"], labels[i]);
        EXPECT_EQ(f["ev"], "0");
        EXPECT_EQ(f["ua"], "linux");
        EXPECT_EQ(f["sr"], "1920x1080");
        EXPECT_EQ(f["ul"], "en-GB");
        EXPECT_EQ(f["tid"], "QT-12345678-1");
        EXPECT_EQ(f["dh"], "quillory.example");
        EXPECT_FALSE(f["cid"].empty());
        if (i == 0) session = f["cid"];
        EXPECT_EQ(f["cid"], session) << "one session for the run";
        // The state text passed to each call must never reach the body.
        EXPECT_EQ(requests[i].body.find("state"), std::string::npos);
    }
}

TEST_F(WebAnalyticsTransportTest, SilentServerDoesNotHoldTheGame) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::NeverAnswer);
    auto transport = std::make_shared<WebAnalyticsTransport>(server.url());
    Analytics::setTransport(transport);
    // The server never answers, yet init and each event return within 200 ms, so sends do not
    // block the caller. init's launch is still expected to open one connection.
    EXPECT_LT(timeOf([] { Analytics::init("1.0.1"); }), 200ms);
    ASSERT_TRUE(server.waitForConnections(1, 5s));
    EXPECT_LT(timeOf([] { Analytics::getInstance().playStart("level", "s"); }), 200ms);
    EXPECT_LT(timeOf([] { Analytics::getInstance().playLeave("level", "s"); }), 200ms);
    // The reporter drops its transport first, so that the timed reset below is aimed at ending the
    // transport while a request is still unanswered.
    Analytics::setTransport(nullptr);
    EXPECT_LT(timeOf([&] { transport.reset(); }), 1s) << "quitting waits only a moment";
}

TEST_F(WebAnalyticsTransportTest, RefusedConnectionLeavesTheReporterUsable) {
    // Nothing listens on this port, so the first send is refused. It is counted as one failure,
    // and its stderr output is captured to keep it out of the test log.
    const auto port = LoopbackHttpServer::closedPort();
    auto transport = std::make_shared<WebAnalyticsTransport>("http://127.0.0.1:" + std::to_string(port) + "/c");
    Analytics::setTransport(transport);
    testing::internal::CaptureStderr();
    Analytics::init("1.0.1");
    ASSERT_TRUE(transport->sender()->waitUntilIdle(5s));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(transport->sender()->failed(), 1u);

    // A server then opens on the same port. The next event must arrive, which shows that the
    // earlier failure did not stop the sender; playEnd with true is sent as "win".
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, port);
    ASSERT_TRUE(server.listening());
    Analytics::getInstance().playEnd("level", true, "s");
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    EXPECT_EQ(formFields(server.requests()[0].body)["ea"], "win");
}

TEST_F(WebAnalyticsTransportTest, NothingLeavesWithoutAnEndpointOrAKey) {
    LoopbackHttpServer server;
    {
        ::unsetenv("QUILLORY_ANALYTICS_ENDPOINT");
        // With no endpoint in the environment, fromEnvironment builds a transport with no sender,
        // so the events in this block have nowhere to go.
        auto transport = WebAnalyticsTransport::fromEnvironment();
        EXPECT_EQ(transport->sender(), nullptr) << "no worker, no connection";
        Analytics::setTransport(transport);
        Analytics::init("1.0.1");
        Analytics::getInstance().playStart("level", "s");
    }
    {
        ::unsetenv("QUILLORY_ANALYTICS_KEY");
        // Here the endpoint is given directly but the key is unset. The sender exists but neither
        // sends nor fails, so both counts stay zero.
        auto transport = std::make_shared<WebAnalyticsTransport>(server.url());
        Analytics::setTransport(transport);
        Analytics::init("1.0.1");
        Analytics::getInstance().playStart("level", "s");
        ASSERT_TRUE(transport->sender()->waitUntilIdle(5s));
        EXPECT_EQ(transport->sender()->sent() + transport->sender()->failed(), 0u);
    }
    // The pause gives any stray connection time to arrive before the server's count is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(WebAnalyticsTransportTest, EndpointOtherThanAWebAddressIsRefused) {
    testing::internal::CaptureStderr();
    // A file address is refused at construction and no sender is made. The message shows the
    // scheme with the host replaced by "(host not shown)".
    WebAnalyticsTransport transport("file:///tmp/analytics");
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(transport.sender(), nullptr);
    EXPECT_NE(message.find("\"file://(host not shown)\""), std::string::npos) << message;
}

TEST_F(WebAnalyticsTransportTest, ARefusedEndpointIsNamedWithoutItsSecrets) {
    // Each endpoint is a malformed web address that carries a user, a password and a query key.
    // Each is refused, and the message may name the host but must not contain any of those three
    // values.
    for (const char* endpoint :
         {"http:/alice:S3cretPW@stats.example/collect?key=Qk9", "alice:S3cretPW@stats.example?key=Qk9",
          "https//alice:S3cretPW@stats.example/collect?key=Qk9"}) {
        testing::internal::CaptureStderr();
        WebAnalyticsTransport transport(endpoint);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(transport.sender(), nullptr) << endpoint;
        EXPECT_NE(message.find("stats.example"), std::string::npos) << message;
        for (const char* secret : {"alice", "S3cretPW", "Qk9"}) {
            EXPECT_EQ(message.find(secret), std::string::npos) << secret << " in: " << message;
        }
    }
}
