/*
 * Reports game events through a process-wide reporter and a replaceable transport, both held in
 * one lazily built Globals together with the visitor facts. init builds the reporter, which copies
 * the tracking key, site host and visitor facts once at construction. Each trackEvent then builds
 * a hit and hands it to whatever transport is current at that moment. Any exception the transport
 * throws is traced and absorbed.
 */
#include "velmora/external/Analytics.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "velmora/NumberText.hpp"
#include "velmora/Trace.hpp"

namespace velmora::external {
namespace {

// The transport starts as the dropping one, so sending works before any setTransport.
struct Globals {
    std::unique_ptr<Analytics> instance;
    std::shared_ptr<AnalyticsTransport> transport = std::make_shared<NullAnalyticsTransport>();
    Analytics::Visitor visitor;
};

// A function-local static, built on first use, so any static member may run first.
Globals& globals() {
    static Globals g;
    return g;
}

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The current system time in microseconds since the epoch, as decimal digits.
std::string newSessionId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace

void RecordingAnalyticsTransport::send(const AnalyticsHit& hit) {
    // One-shot: cleared before throwing, so only the next send fails, and that hit is not
    // recorded.
    if (failNext) {
        failNext = false;
        throw std::runtime_error("send failed");
    }
    hits.push_back(hit);
}

std::string Analytics::trackingKey() {
    return envOr("QUILLORY_ANALYTICS_KEY");
}
std::string Analytics::siteHost() {
    return envOr("QUILLORY_ANALYTICS_HOST");
}

void Analytics::setTransport(std::shared_ptr<AnalyticsTransport> transport) {
    // A null transport puts the dropping one back, so trackEvent can always call through
    // globals().transport.
    globals().transport = transport ? std::move(transport) : std::make_shared<NullAnalyticsTransport>();
}

void Analytics::setVisitor(Visitor visitor) {
    globals().visitor = std::move(visitor);
}

void Analytics::shutdown() {
    globals().instance.reset();
}

void Analytics::init(const std::string& version) {
    // No guard: a second init replaces the reporter and reports a second launch.
    globals().instance = std::make_unique<Analytics>(version);
    // The launch hit uses the version as category and "linux" as label.
    globals().instance->trackEvent(version, "launch", "linux");
}

bool Analytics::isInitialised() {
    return globals().instance != nullptr;
}

Analytics& Analytics::getInstance() {
    if (!globals().instance) throw std::runtime_error("Analytics.init() must first be called!");
    return *globals().instance;
}

Analytics::Analytics(std::string version)
    : version_(std::move(version)), key_(trackingKey()), host_(siteHost()), userAgent_("linux") {
    const auto& v = globals().visitor;
    // Visitor defaults of 0 and 0 give "0x0"; 1920 and 1080 give "1920x1080".
    screenResolution_ = numberToText(v.screenWidth) + "x" + numberToText(v.screenHeight);
    locale_ = v.locale;
    sessionId_ = newSessionId();
}

void Analytics::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value) {
    // A disabled reporter returns before building the hit, so the transport sees nothing.
    if (!enabled) return;
    AnalyticsHit hit{category, action, label, value, key_, host_, userAgent_, screenResolution_, locale_, sessionId_};
    try {
        // The transport is looked up per hit, so one set after init still takes effect.
        globals().transport->send(hit);
    } catch (const std::exception& e) {
        // A lost event never stops the game.
        TRACE("analytics: event not sent: " + velmora::message(e.what()));
    } catch (...) {
        // Non-standard exceptions are absorbed too, with no reason to show.
        TRACE("analytics: event not sent");
    }
}

// The state descriptor is ignored; only the level descriptor is sent, as the label.
void Analytics::playStart(const std::string& levelDescriptor, const std::string&) {
    trackEvent(version_, "start", levelDescriptor);
}

void Analytics::playEnd(const std::string& levelDescriptor, bool won, const std::string&) {
    // The action is "win" or "loss", decided by `won`.
    trackEvent(version_, won ? "win" : "loss", levelDescriptor);
}

void Analytics::playLeave(const std::string& levelDescriptor, const std::string&) {
    trackEvent(version_, "leave", levelDescriptor);
}

// Reports nothing; every argument is ignored.
void Analytics::playAction(const std::string&, const std::string&, const std::string&) {}

}  // namespace velmora::external
