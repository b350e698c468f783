#pragma once

#include <memory>
#include <string>

#include "velmora/external/AnalyticsTransport.hpp"

namespace velmora::external {

// Reports launches and the start, end and abandonment of each game. A
// singleton: the main sprite calls init once; the rules engine reaches it
// through getInstance.
class Analytics {
public:
    // Facts about this machine, sent with every hit. The game fills them in
    // before init; tests and the headless tools leave the defaults.
    struct Visitor {
        double screenWidth = 0;
        double screenHeight = 0;
        std::string locale = "en";
    };

    static void init(const std::string& version);
    static Analytics& getInstance();  // throws before init
    static bool isInitialised();

    // Where hits go (default: dropped). Set before init.
    static void setTransport(std::shared_ptr<AnalyticsTransport> transport);
    static void setVisitor(Visitor visitor);
    // Drops the reporter, so tests can start again from "not initialised".
    static void shutdown();

    // The tracking key and the web site's host come from the environment
    // (QUILLORY_ANALYTICS_KEY, QUILLORY_ANALYTICS_HOST), empty by default.
    // With no key every event is built and dropped.
    static std::string trackingKey();
    static std::string siteHost();

    void trackEvent(const std::string& category, const std::string& action, const std::string& label,
                    int value = 0);
    void playStart(const std::string& levelDescriptor, const std::string& stateDescriptor);
    void playEnd(const std::string& levelDescriptor, bool won, const std::string& stateDescriptor);
    void playLeave(const std::string& levelDescriptor, const std::string& stateDescriptor);
    void playAction(const std::string& levelDescriptor, const std::string& action,
                    const std::string& stateDescriptor);

    bool enabled = true;
    const std::string& version() const { return version_; }

    explicit Analytics(std::string version);

private:
    std::string version_;
    std::string key_;
    std::string host_;
    std::string userAgent_;
    std::string screenResolution_;
    std::string locale_;
    std::string sessionId_;
};

}  // namespace velmora::external
