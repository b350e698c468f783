#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/net/WebSender.hpp"
#include "platform/services/LoopbackHttpServer.hpp"
#include "platform/services/Stopwatch.hpp"

using platform::net::WebSender;
using quillory_test::LoopbackHttpServer;
using quillory_test::timeOf;
using namespace std::chrono_literals;

namespace {

// Generous next to the few microseconds a queued post takes, and tiny next
// to the seconds a request to a silent server would hold a caller.
constexpr auto CALLER_BOUND = 200ms;

}  // namespace

TEST(WebSender, EachPostArrivesOnceInOrder) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listening());
    WebSender sender;
    for (const char* body : {"a=1", "b=2&c=%20", "d=4"}) EXPECT_TRUE(sender.post(server.url(), body));
    ASSERT_TRUE(server.waitForRequests(3, 5s));
    ASSERT_TRUE(sender.waitUntilIdle(5s));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].head.rfind("POST /collect HTTP/1.1", 0), 0u) << requests[0].head;
    EXPECT_EQ(requests[0].body, "a=1");
    EXPECT_EQ(requests[1].body, "b=2&c=%20");
    EXPECT_EQ(requests[2].body, "d=4");
    EXPECT_EQ(sender.sent(), 3u);
    EXPECT_EQ(sender.failed(), 0u);
}

TEST(WebSender, SilentServerNeverHoldsTheCallerOrTheShutdown) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::NeverAnswer);
    WebSender::Settings settings;
    settings.totalTimeout = 20s;
    auto sender = std::make_unique<WebSender>(settings);
    EXPECT_LT(timeOf([&] { EXPECT_TRUE(sender->post(server.url(), "x=1")); }), CALLER_BOUND);
    ASSERT_TRUE(server.waitForConnections(1, 5s));
    EXPECT_LT(timeOf([&] { EXPECT_TRUE(sender->post(server.url(), "x=2")); }), CALLER_BOUND);
    // The request in flight is abandoned, not waited out.
    EXPECT_LT(timeOf([&] { sender.reset(); }), settings.shutdownWait + CALLER_BOUND);
}

TEST(WebSender, TimeOutEndsARequestWithOneMessage) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::NeverAnswer);
    WebSender::Settings settings;
    settings.totalTimeout = 300ms;
    WebSender sender(settings);
    testing::internal::CaptureStderr();
    sender.post(server.url(), "x=1");
    ASSERT_TRUE(sender.waitUntilIdle(5s));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sender.failed(), 1u);
    EXPECT_NE(message.find("http://127.0.0.1:" + std::to_string(server.port()) + " "), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST(WebSender, RefusedConnectionLeavesTheSenderUsable) {
    const auto port = LoopbackHttpServer::closedPort();
    WebSender sender;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sender.post(url, "first=1"));
    ASSERT_TRUE(sender.waitUntilIdle(5s));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sender.failed(), 1u);

    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, port);
    ASSERT_TRUE(server.listening());
    EXPECT_TRUE(sender.post(url, "second=2"));
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    EXPECT_EQ(server.requests()[0].body, "second=2");
}

// The trace of a failed request, not only the helper that shortens it: a
// password holding '#' once showed up to that character.
TEST(WebSender, AFailedRequestIsTracedWithoutItsUserPart) {
    const auto port = LoopbackHttpServer::closedPort();
    WebSender sender;
    for (const std::string user : {"alice:hun#ter2@", "alice:hun?ter2@", "alice:hun/ter2@", "alice:hunter2@"}) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(sender.post("http://" + user + "127.0.0.1:" + std::to_string(port) + "/c?key=Qk9", "x=1"));
        ASSERT_TRUE(sender.waitUntilIdle(5s));
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("Web request to http://"), std::string::npos) << message;
        for (const char* secret : {"alice", "hun", "ter2", "Qk9", "/c"}) {
            EXPECT_EQ(message.find(secret), std::string::npos) << secret << " in: " << message;
        }
    }
    EXPECT_EQ(sender.failed(), 4u);
}

TEST(WebSender, FullQueueDropsNewRequests) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::NeverAnswer);
    WebSender::Settings settings;
    settings.queueLimit = 2;
    WebSender sender(settings);
    ASSERT_TRUE(sender.post(server.url(), "in=flight"));
    ASSERT_TRUE(server.waitForConnections(1, 5s));
    EXPECT_TRUE(sender.post(server.url(), "queued=1"));
    EXPECT_TRUE(sender.post(server.url(), "queued=2"));
    EXPECT_FALSE(sender.post(server.url(), "dropped=1"));
    EXPECT_EQ(sender.dropped(), 1u);
}

TEST(WebSender, OnlyWebAddressesAreAccepted) {
    WebSender sender;
    testing::internal::CaptureStderr();
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1:80", "", "HTTP:/x"}) {
        EXPECT_FALSE(sender.post(url, "x=1")) << url;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sender.dropped(), 5u);
    EXPECT_TRUE(sender.waitUntilIdle(1s));
    EXPECT_EQ(sender.sent() + sender.failed(), 0u);
}

// Addresses in messages: the scheme, host and port alone, whether the
// address is well formed or not, and no byte that would drive the terminal.
// A user part may hold any byte unescaped, '#', '?' and '/' among them; where
// it cannot be told from a path or query, no host is shown at all.
TEST(WebSender, ShownAddressesKeepNoSecret) {
    struct Case {
        std::string url;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"https://stats.example/collect", "https://stats.example"},
        {"http://127.0.0.1:8080/c/KEY123?x=1", "http://127.0.0.1:8080"},
        {"http://[::1]:8080/c", "http://[::1]:8080"},
        {"https://alice:S3cretPW@stats.example/collect?key=Qk9#frag", "https://stats.example"},
        {"http://alice@stats.example:81", "http://stats.example:81"},
        {"http:/alice:S3cretPW@stats.example/collect", "http://stats.example"},
        {"alice:S3cretPW@stats.example/collect", "stats.example"},
        {"https//alice:S3cretPW@stats.example", "https://stats.example"},
        {"ftp://alice:S3cretPW@stats.example/?key=Qk9", "ftp://stats.example"},
        {"stats.example/collect?key=Qk9", "stats.example"},
        {"http://stats.example/\x1b[2J\n", "http://stats.example"},
        {"http://stats.example\x1b[2J", "http://(host not shown)"},
        // The user part holds '#', '?', '/' or '\\'.
        {"http://alice:hun#ter2@127.0.0.1:1/c", "http://(host not shown)"},
        {"http://alice:hun?ter2@127.0.0.1:1/c", "http://(host not shown)"},
        {"http://alice:S3c/retPW@stats.example/collect", "http://(host not shown)"},
        {"http://alice:123/retPW@stats.example/collect", "http://(host not shown)"},
        {"http://alice:S3c\\retPW@stats.example/collect", "http://(host not shown)"},
        // Or a query does: "TOKEN" might be the host as well.
        {"http://stats.example/c?to=a@TOKEN", "http://(host not shown)"},
        // Without an '@', what is not a host and port is no host.
        {"http://alice:S3cretPW/collect", "http://(host not shown)"},
        {"http://alice%3AS3cretPW@stats.example", "http://stats.example"},
        {"", "(host not shown)"},
        {"@", "(host not shown)"},
        {"http://", "http://(host not shown)"},
        {"file:///tmp/analytics", "file://(host not shown)"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebSender::shownAddress(c.url), c.shown) << c.url;
}

TEST(WebSender, AWebAddressNamesAHostAndHoldsNoBlankOrControl) {
    for (const char* url : {"https://stats.example/collect", "http://127.0.0.1:8080/c?x=1", "http://u:p@h/"}) {
        EXPECT_TRUE(WebSender::isWebAddress(url)) << url;
    }
    for (const char* url : {"http://", "https:///collect", "http://alice:S3cretPW@/collect", "http://a b/",
                            "http://stats.example/\n", "http:/stats.example"}) {
        EXPECT_FALSE(WebSender::isWebAddress(url)) << url;
    }
}
