#pragma once
// The in-memory sink of the analytics client: while one lives it records every event sent,
// whether the client was initialised or not.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analytics/Analytics.hpp"

namespace engine {

class AnalyticsCapture {
public:
    AnalyticsCapture();
    ~AnalyticsCapture();
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    std::vector<AnalyticsEvent> events() const;
    // The events as the JSON lines the file would hold.
    std::vector<std::string> lines() const;
    // Ids of the design events, in order.
    std::vector<std::string> designIds() const;
    bool hasDesign(std::string_view id) const;
    void clear();

private:
    friend class Analytics;
    void record(const AnalyticsEvent& event);
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
