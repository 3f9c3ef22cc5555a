#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"

namespace engine {

// A loaded scene: it owns its root objects.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // False while an asynchronous load holds the scene back: its objects are built but asleep.
    bool isActivated() const { return activated_; }

    const std::vector<std::unique_ptr<SceneObject>>& rootObjects() const { return roots_; }
    SceneObject* find(std::string_view name) const;

private:
    friend class SceneObject;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    bool activated_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
