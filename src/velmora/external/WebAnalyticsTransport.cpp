/*
 * Posts analytics hits as form-encoded bodies to an endpoint taken from
 * QUILLORY_ANALYTICS_ENDPOINT. The constructor creates a WebSender only for a non-empty http or
 * https address. Without that sender, send drops every hit. hitBody lays out the hit's fields as
 * name=value pairs, each value escaped by formEscape.
 */
#include "velmora/external/WebAnalyticsTransport.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "velmora/Trace.hpp"

namespace velmora::external {
namespace {

std::string formEscape(const std::string& text) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Only ASCII letters, digits and - _ . ~ pass through; every other byte, including space
        // and each byte of multi-byte UTF-8, becomes %XX.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble, then low: a space (0x20) becomes "%20".
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string WebAnalyticsTransport::endpointSetting() {
    const char* v = std::getenv("QUILLORY_ANALYTICS_ENDPOINT");
    return v ? std::string(v) : std::string();
}

std::shared_ptr<WebAnalyticsTransport> WebAnalyticsTransport::fromEnvironment() {
    return std::make_shared<WebAnalyticsTransport>(endpointSetting());
}

WebAnalyticsTransport::WebAnalyticsTransport(std::string endpoint, platform::net::WebSender::Settings settings)
    : endpoint_(std::move(endpoint)) {
    // No endpoint means no sender, so send drops every hit.
    if (endpoint_.empty()) return;
    if (!platform::net::WebSender::isWebAddress(endpoint_)) {
        TRACE("Analytics endpoint \"" + platform::net::WebSender::shownAddress(endpoint_) +
              "\" is not an http or https address; events stay here");
        // Cleared so that an empty endpoint and a missing sender agree.
        endpoint_.clear();
        return;
    }
    sender_ = std::make_unique<platform::net::WebSender>(settings);
}

std::string WebAnalyticsTransport::hitBody(const AnalyticsHit& hit) {
    // The pairs appear in this fixed order and always all twelve, even when a value is empty.
    const std::vector<std::pair<const char*, std::string>> fields = {
        {"v", "1"},
        {"t", "event"},
        {"tid", hit.trackingKey},
        {"cid", hit.sessionId},
        {"dh", hit.siteHost},
        {"ec", hit.category},
        {"ea", hit.action},
        {"el", hit.label},
        {"ev", std::to_string(hit.value)},
        {"ua", hit.userAgent},
        {"sr", hit.screenResolution},
        {"ul", hit.locale},
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        // The separator goes only between pairs, never first or last.
        if (!body.empty()) body += '&';
        body += name;
        body += '=';
        body += formEscape(value);
    }
    return body;
}

void WebAnalyticsTransport::send(const AnalyticsHit& hit) {
    const std::string body = hitBody(hit);
    // A hit without a tracking key never reaches the network, even with a sender.
    if (!sender_ || hit.trackingKey.empty()) return;
    sender_->post(endpoint_, body);
}

}  // namespace velmora::external
