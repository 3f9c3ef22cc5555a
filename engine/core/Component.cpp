/*
 * Passes a component's requests on to the shared managers: enabling leads to a refresh of the
 * object, tasks start with this component as their owner, and destruction is queued.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A component without an object only keeps the flag; later refreshes read it.
    if (object_) SceneManager::instance().refresh(*object_);
}

TaskHandle Component::startTask(Task task) {
    if (!object_ || !object_->activeInHierarchy()) {
        // A deactivated object cannot run tasks: the task would stop right away anyway.
        Log::warningf("Task not started: object '{}' is inactive", object_ ? object_->name() : "");
        return {};
    }
    return TaskScheduler::instance().start(std::move(task), this);
}

void Component::destroy() {
    SceneManager::instance().queueDestroy(*this);
}

}  // namespace engine
