/*
 * Runs a one-thread HTTP listener on the loopback address for tests. The constructor binds and
 * starts run(), which hands each accepted connection to serve() or keeps it open unanswered.
 * serve() replies 204 and appends the request under mutex_, waking waitForRequests through
 * arrived_. The destructor sets stop_, which run() notices within one 20 ms poll, so the join is
 * bounded.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillory_test {

// A tiny HTTP server on 127.0.0.1 for the web sender's tests: it records
// every request and answers 204, or, in NeverAnswer mode, accepts and then
// says nothing. Every wait in it is bounded.
class LoopbackHttpServer {
public:
    enum class Mode { Answer, NeverAnswer };
    struct Request {
        std::string head;
        std::string body;
    };

    // Port 0 lets the kernel choose, and getsockname reads the choice back. If bind or listen
    // fails, listener_ is -1, port_ stays 0 and no thread starts.
    explicit LoopbackHttpServer(Mode mode = Mode::Answer, std::uint16_t port = 0) : mode_(mode) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~LoopbackHttpServer() {
        // stop_ is set first so run() leaves its loop and the join returns. held_ is closed only
        // after the join, since until then the server thread may still add to it.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : held_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }

    // A port nobody listens on: bound, then closed.
    static std::uint16_t closedPort() {
        // The probe's destructor closes its listener on return, so the port it was given is left
        // with nobody listening.
        LoopbackHttpServer probe(Mode::Answer);
        return probe.port();
    }

    bool listening() const { return listener_ >= 0; }
    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path = "/collect") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::size_t connections() const { return connections_; }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
    }
    bool waitForConnections(std::size_t count, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // connections_ has no condition variable behind it, so this polls the counter every 5 ms
        // until the count is reached or the deadline passes.
        while (connections_ < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms timeout bounds how long stop_ goes unnoticed; timeouts and poll errors
            // just go round again.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            if (mode_ == Mode::NeverAnswer) {
                // The connection is kept open and never read, so the client sees it accepted but
                // never answered; the destructor closes it.
                held_.push_back(fd);
                continue;
            }
            serve(fd);
            ::close(fd);
        }
    }

    void serve(int fd) {
        std::string data;
        // Each connection gets at most 2 seconds, so a stalled client cannot hold the single
        // server thread for long.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::size_t wanted = std::string::npos;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            const auto headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                // wanted is fixed once the head is complete. A blank line starting at index 100
                // with Content-Length: 10 gives 100 + 4 + 10 = 114 bytes.
                if (wanted == std::string::npos) wanted = headEnd + 4 + contentLength(data.substr(0, headEnd));
                if (data.size() >= wanted) break;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        const auto headEnd = data.find("\r\n\r\n");
        if (headEnd == std::string::npos) return;
        const std::string reply = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        // The reply goes out before the request is recorded, so a waiter woken by arrived_ finds
        // the response already sent.
        [[maybe_unused]] const auto written = ::write(fd, reply.data(), reply.size());
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({data.substr(0, headEnd), data.substr(headEnd + 4)});
        }
        arrived_.notify_all();
    }

    static std::size_t contentLength(const std::string& head) {
        std::string lower;
        // Lowercasing keeps every byte at its position, so an index found in lower is valid in
        // head.
        for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto at = lower.find("content-length:");
        if (at == std::string::npos) return 0;
        // 15 is the length of "content-length:"; strtoul skips leading spaces and stops at the
        // first non-digit.
        return static_cast<std::size_t>(std::strtoul(head.c_str() + at + 15, nullptr, 10));
    }

    Mode mode_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connections_{0};
    std::vector<int> held_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace quillory_test
