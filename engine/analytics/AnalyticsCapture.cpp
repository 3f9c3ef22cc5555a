/*
 * Registers itself with the client for exactly its own lifetime and stores a copy of each event
 * under its own mutex; the readers work on a snapshot, so formatting and searching hold no lock.
 */
#include "engine/analytics/AnalyticsCapture.hpp"

#include <algorithm>

namespace engine {

AnalyticsCapture::AnalyticsCapture() {
    Analytics::attach(this);
}

AnalyticsCapture::~AnalyticsCapture() {
    // Runs before the members are destroyed, so no send can reach a dead mutex or list.
    Analytics::detach(this);
}

void AnalyticsCapture::record(const AnalyticsEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

std::vector<AnalyticsEvent> AnalyticsCapture::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> AnalyticsCapture::lines() const {
    std::vector<std::string> out;
    for (const auto& e : events()) out.push_back(e.toJsonLine());
    return out;
}

std::vector<std::string> AnalyticsCapture::designIds() const {
    std::vector<std::string> out;
    for (const auto& e : events())
        if (e.kind == AnalyticsEvent::Kind::Design) out.push_back(e.id);
    return out;
}

// Compares whole ids: tutorial:start does not match tutorial:start:roads.
bool AnalyticsCapture::hasDesign(std::string_view id) const {
    auto ids = designIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AnalyticsCapture::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace engine
