#pragma once
// One member of a dialogue stage's cast: its name in scripts (also the label on its figure), its
// picture, and its figure while it is on stage.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Sprite.hpp"

namespace ferlow {

struct DDActor {
    std::string name;
    std::shared_ptr<engine::Sprite> image;
    // The figure while on stage, empty while off stage. Main thread only.
    engine::Ref<engine::SceneObject> _internal_runtime_actor;

    DDActor() = default;
    DDActor(std::string actorName, std::shared_ptr<engine::Sprite> picture)
        : name(std::move(actorName)), image(std::move(picture)) {}
    DDActor(const DDActor& o)
        : name(o.name), image(o.image), _internal_runtime_actor(o._internal_runtime_actor) {
        onStage_.store(o.onStage_.load());
    }
    DDActor& operator=(const DDActor& o) {
        name = o.name;
        image = o.image;
        _internal_runtime_actor = o._internal_runtime_actor;
        onStage_.store(o.onStage_.load());
        return *this;
    }

    // The on-stage mark: set and cleared with the figure by the main thread, read by the dialogue
    // script thread.
    bool isOnStage() const { return onStage_.load(std::memory_order_acquire); }
    void putOnStage(engine::SceneObject& figure) {
        _internal_runtime_actor = engine::Ref<engine::SceneObject>(figure);
        onStage_.store(true, std::memory_order_release);
    }
    void takeOffStage() {
        _internal_runtime_actor.reset();
        onStage_.store(false, std::memory_order_release);
    }

private:
    std::atomic<bool> onStage_{false};
};

}  // namespace ferlow
