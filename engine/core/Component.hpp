#pragma once
// Behaviour attached to a scene object. The life cycle, as the engine calls it:
//   awake      once, when the object is first active in a loaded scene (after a scene or
//              prefab builder has finished, so fields set by the builder are in place)
//   onEnable   each time the component becomes enabled and its object active
//   start      once, before the component's first update
//   update / lateUpdate   every frame while enabled and active
//   onDisable  when it stops being enabled and active (also before destruction)
//   onDestroy  once, when the object or component is destroyed (only if awake ran)
//   onApplicationQuit     when the application closes
#include "engine/core/Ref.hpp"
#include "engine/task/Task.hpp"

namespace engine {

class SceneObject;
class Transform;

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    // Runs the task's first step at once; the task stops when this object is deactivated or
    // destroyed.
    TaskHandle startTask(Task task);
    void stopTask(TaskHandle& handle) { handle.stop(); }

    // Destroys this component at the end of the frame.
    void destroy();

    template <class T = Component>
    Ref<T> ref() {
        return Ref<T>(static_cast<T*>(this));
    }

private:
    friend class SceneObject;
    friend class SceneManager;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable has run and onDisable not yet
    bool started_ = false;
    bool destroying_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
