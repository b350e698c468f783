#pragma once

#include <memory>
#include <string>

#include "platform/net/WebSender.hpp"
#include "velmora/external/AnalyticsTransport.hpp"

namespace velmora::external {

// Sends analytics hits to a web endpoint from a background worker. The
// reporter's calls only queue a request, so a slow or dead network never
// holds a frame. Nothing leaves the machine unless both an endpoint
// (QUILLORY_ANALYTICS_ENDPOINT) and a tracking key are set: without them
// each hit is built and dropped.
class WebAnalyticsTransport final : public AnalyticsTransport {
public:
    // The endpoint from QUILLORY_ANALYTICS_ENDPOINT (empty by default).
    static std::shared_ptr<WebAnalyticsTransport> fromEnvironment();
    static std::string endpointSetting();

    explicit WebAnalyticsTransport(std::string endpoint,
                                   platform::net::WebSender::Settings settings = platform::net::WebSender::Settings{});

    void send(const AnalyticsHit& hit) override;

    // The form-encoded body of one hit.
    static std::string hitBody(const AnalyticsHit& hit);

    const std::string& endpoint() const { return endpoint_; }
    // Null when there is no endpoint: then no worker is started at all.
    platform::net::WebSender* sender() const { return sender_.get(); }

private:
    std::string endpoint_;
    std::unique_ptr<platform::net::WebSender> sender_;
};

}  // namespace velmora::external
