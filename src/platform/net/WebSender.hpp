#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace platform::net {

// Sends small HTTP POST requests from one background worker, so that the
// caller never waits on the network: post() only queues. The queue is
// bounded and requests beyond it are dropped; there are no retries, and a
// failure costs one trace line.
class WebSender {
public:
    struct Settings {
        std::size_t queueLimit = 16;
        std::chrono::milliseconds connectTimeout{2000};
        std::chrono::milliseconds totalTimeout{5000};
        // How long destruction waits for a request still in flight.
        std::chrono::milliseconds shutdownWait{500};
    };

    WebSender();
    explicit WebSender(Settings settings);
    ~WebSender();
    WebSender(const WebSender&) = delete;
    WebSender& operator=(const WebSender&) = delete;

    // Queues a POST of `body` (form-encoded) to an http:// or https://
    // address. Returns false when the request was dropped: another scheme,
    // a full queue, or a sender shutting down.
    bool post(const std::string& url, const std::string& body);

    // Waits until the queue is empty and nothing is in flight; false when
    // `limit` ran out first.
    bool waitUntilIdle(std::chrono::milliseconds limit);

    std::size_t sent() const;
    std::size_t failed() const;
    std::size_t dropped() const;

    static bool isWebAddress(const std::string& url);
    // The address as messages show it: without the user information
    // ("user:password@"), which must never reach a log.
    static std::string shownAddress(const std::string& url);

    struct State;

private:
    Settings settings_;
    // Shared with the worker, so a worker stuck in a name lookup at exit can
    // be left behind without touching a destroyed sender.
    std::shared_ptr<State> state_;
};

}  // namespace platform::net
