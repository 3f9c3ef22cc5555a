/*
 * Drops a scene's object trees and looks up root objects by name; children are not searched.
 */
#include "engine/core/Scene.hpp"

namespace engine {

Scene::~Scene() {
    roots_.clear();
}

SceneObject* Scene::find(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

}  // namespace engine
