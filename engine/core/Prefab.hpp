#pragma once
// A template object: a named builder that makes a fresh object tree each time it is
// instantiated. The builder gets the new root (named after the prefab) and adds components and
// children; awake and onEnable run once it returns.
#include <functional>
#include <string>

#include "engine/core/SceneObject.hpp"

namespace engine {

class Prefab {
public:
    using Builder = std::function<void(SceneObject& root)>;
    Prefab() = default;
    Prefab(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(builder_); }
    SceneObject& instantiate(SceneObject* parent = nullptr) const;

private:
    std::string name_;
    Builder builder_;
};

inline SceneObject& instantiate(const Prefab& prefab, SceneObject* parent = nullptr) {
    return prefab.instantiate(parent);
}

}  // namespace engine
