#include "platform/net/WebSender.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/trace/Trace.hpp"

namespace platform::net {

struct WebSender::State {
    std::mutex mutex;
    std::condition_variable wake;     // worker: work or stop
    std::condition_variable changed;  // waiters: idle or finished
    std::deque<std::pair<std::string, std::string>> queue;
    bool busy = false;
    bool stopping = false;
    bool finished = false;
    CURLM* multi = nullptr;
    std::atomic<std::size_t> sent{0};
    std::atomic<std::size_t> failed{0};
    std::atomic<std::size_t> dropped{0};
    std::thread worker;
};

namespace {

std::size_t discardBody(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs one request on the worker, looking at the stop flag between polls
// so that shutdown never waits for a time-out.
void perform(WebSender::State& state, const WebSender::Settings& settings, const std::string& url,
             const std::string& body) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        state.failed++;
        PLATFORM_TRACE("Web request to " + WebSender::shownAddress(url) + " not sent: no handle");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardBody);

    curl_multi_add_handle(state.multi, easy);
    int running = 1;
    bool aborted = false;
    while (running > 0) {
        if (curl_multi_perform(state.multi, &running) != CURLM_OK) break;
        if (running == 0) break;
        {
            std::lock_guard lock(state.mutex);
            if (state.stopping) {
                aborted = true;
                break;
            }
        }
        curl_multi_poll(state.multi, nullptr, 0, 100, nullptr);
    }

    CURLcode result = aborted ? CURLE_ABORTED_BY_CALLBACK : CURLE_RECV_ERROR;
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(state.multi, &pending)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(state.multi, easy);
    curl_easy_cleanup(easy);

    if (result == CURLE_OK && status < 400) {
        state.sent++;
    } else {
        state.failed++;
        if (result == CURLE_OK) {
            PLATFORM_TRACE("Web request to " + WebSender::shownAddress(url) + " failed: HTTP status " +
                           std::to_string(status));
        } else {
            PLATFORM_TRACE("Web request to " + WebSender::shownAddress(url) +
                           " failed: " + trace::reason(curl_easy_strerror(result)));
        }
    }
}

void work(std::shared_ptr<WebSender::State> state, WebSender::Settings settings) {
    for (;;) {
        std::pair<std::string, std::string> request;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
            if (state->stopping) break;
            request = std::move(state->queue.front());
            state->queue.pop_front();
            state->busy = true;
        }
        perform(*state, settings, request.first, request.second);
        {
            std::lock_guard lock(state->mutex);
            state->busy = false;
        }
        state->changed.notify_all();
    }
    {
        std::lock_guard lock(state->mutex);
        state->dropped += state->queue.size();
        state->queue.clear();
        state->busy = false;
        state->finished = true;
        // Under the lock: the destructor may be waking this handle.
        curl_multi_cleanup(state->multi);
        state->multi = nullptr;
    }
    state->changed.notify_all();
}

}  // namespace

WebSender::WebSender() : WebSender(Settings{}) {}

WebSender::WebSender(Settings settings) : settings_(settings), state_(std::make_shared<State>()) {
    initialiseCurlOnce();
    state_->multi = curl_multi_init();
    state_->worker = std::thread(work, state_, settings_);
}

WebSender::~WebSender() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        if (state_->multi) curl_multi_wakeup(state_->multi);
    }
    state_->wake.notify_all();
    bool finished = false;
    {
        std::unique_lock lock(state_->mutex);
        finished = state_->changed.wait_for(lock, settings_.shutdownWait, [&] { return state_->finished; });
    }
    if (finished) {
        state_->worker.join();
    } else {
        // Stuck in something that cannot be interrupted (a name lookup): leave
        // it; the state it uses stays alive with it.
        state_->worker.detach();
    }
}

namespace {

// "host", "host:port", "[v6]" or "[v6]:port" and nothing else.
bool isHostAndPort(std::string_view text) {
    std::size_t i = 0;
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (i = 1; i < close; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(text[i])) && text[i] != ':' && text[i] != '.') return false;
        }
        ++i;
    } else {
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                   text[i] == '-' || text[i] == '_')) {
            ++i;
        }
        if (i == 0) return false;
    }
    if (i == text.size()) return true;
    if (text[i] != ':') return false;
    const auto port = text.substr(i + 1);
    return !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string WebSender::shownAddress(const std::string& url) {
    std::string_view rest(url);
    // A scheme is letters and the like up to ":/" or "//" ("https//" is
    // taken for one too); the authority follows its slashes.
    std::string_view scheme;
    const auto isSchemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    if (!rest.empty() && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        std::size_t end = 0;
        while (end < rest.size() && isSchemeChar(rest[end])) ++end;
        const auto after = rest.substr(end);
        if (after.starts_with(":/") || after.starts_with("//")) {
            scheme = rest.substr(0, end);
            rest = after.substr(after.starts_with(':') ? 1 : 0);
            // Up to two slashes: "file:///x" names no host.
            for (int slash = 0; slash < 2 && rest.starts_with('/'); ++slash) rest.remove_prefix(1);
        }
    }
    // "user:password@" may hold any byte when it is written unescaped, so
    // only what follows the last '@' can be the host. When a '/', '?', '#'
    // or '\' stands before that '@', either the user part holds it or the
    // '@' is in a path or query after the host: which one cannot be told,
    // and either way the text on one side is not the host, so none is shown.
    std::string_view authority = rest;
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        authority = rest.substr(0, at).find_first_of("/?#\\") == std::string_view::npos ? rest.substr(at + 1)
                                                                                        : std::string_view();
    }
    // Path, query and fragment may each carry a key.
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    const std::string host = isHostAndPort(authority) ? std::string(authority) : "(host not shown)";
    return trace::Trace::quote(scheme.empty() ? host : std::string(scheme) + "://" + host,
                               trace::Trace::QuoteMarks::BARE, trace::Trace::QUOTED_PATH_CHARACTERS);
}

bool WebSender::isWebAddress(const std::string& url) {
    std::string_view rest(url);
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return false;
    }
    // Blanks and control characters have no place in an address.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        return false;
    // A host after any user information.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return !authority.empty();
}

bool WebSender::post(const std::string& url, const std::string& body) {
    if (!isWebAddress(url)) {
        state_->dropped++;
        PLATFORM_TRACE("Web request refused: \"" + WebSender::shownAddress(url) + "\" is not an http or https address");
        return false;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping || state_->queue.size() >= settings_.queueLimit) {
            state_->dropped++;
            return false;
        }
        state_->queue.emplace_back(url, body);
    }
    state_->wake.notify_one();
    return true;
}

bool WebSender::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit,
                                    [&] { return state_->finished || (state_->queue.empty() && !state_->busy); });
}

std::size_t WebSender::sent() const {
    return state_->sent;
}
std::size_t WebSender::failed() const {
    return state_->failed;
}
std::size_t WebSender::dropped() const {
    return state_->dropped;
}

}  // namespace platform::net
