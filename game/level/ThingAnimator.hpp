#pragma once
// Drives a vehicle along the solved route of a roads level. A vehicle whose object has one
// child part moves as one body; with more children, child 0 (the tractor) leads and children
// 1, 2, ... (its trailers) follow the same curve, each 0.45 seconds behind the one before, and
// stop where they are when the leader arrives.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"

namespace ferlow {

class ThingAnimator : public engine::Component {
public:
    // Drive time per route point.
    static constexpr float SECONDS_PER_POINT = 0.5f;
    // Delay of each follower behind the one before it.
    static constexpr float FOLLOWER_GAP = 0.45f;

    // Places the vehicle at initialPosition (world) and starts its path tweens through path
    // (world points) over duration seconds.
    void Configure(const std::vector<glm::vec3>& path, float duration, const glm::vec3& initialPosition);
    // The leader has arrived: the followers stop short of the end, where they are.
    void tractorCompleted();

    // The world point of a route cell: the grid's rows become depth, the ground is y = 0.
    static glm::vec3 routePoint(int x, int y, const glm::vec3& repositionOffset, int gridHeight) {
        return {repositionOffset.x + static_cast<float>(x), 0.0f,
                repositionOffset.y + static_cast<float>(gridHeight - 1 - y)};
    }
    // The route of a solved grid: one point per entry of the solver's trail (anything with int
    // members x and y), in the same order, detours included.
    template <class Steps>
    static std::vector<glm::vec3> route(const Steps& winningpath, const glm::vec3& repositionOffset,
                                        int gridHeight) {
        std::vector<glm::vec3> points;
        for (const auto& step : winningpath)
            points.push_back(routePoint(step.x, step.y, repositionOffset, gridHeight));
        return points;
    }
};

}  // namespace ferlow
