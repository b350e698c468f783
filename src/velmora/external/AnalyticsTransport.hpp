#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora::external {

// One event hit, with everything the analytics service is told about it.
struct AnalyticsHit {
    std::string category;
    std::string action;
    std::string label;
    int value = 0;
    std::string trackingKey;
    std::string siteHost;
    std::string userAgent;
    std::string screenResolution;
    std::string locale;
    std::string sessionId;
};

// Where hits go. The reporter hands every hit over; a transport must never
// block the caller for long, and one that talks to the network drops hits
// that carry no tracking key. A transport may throw: the reporter absorbs it.
class AnalyticsTransport {
public:
    virtual ~AnalyticsTransport() = default;
    virtual void send(const AnalyticsHit& hit) = 0;
};

// Drops every hit.
class NullAnalyticsTransport final : public AnalyticsTransport {
public:
    void send(const AnalyticsHit&) override {}
};

// Keeps every hit, for tests; can be told to fail (throw) on send.
class RecordingAnalyticsTransport final : public AnalyticsTransport {
public:
    void send(const AnalyticsHit& hit) override;
    std::vector<AnalyticsHit> hits;
    bool failNext = false;
};

}  // namespace velmora::external
