#include "engine/core/Scene.hpp"

namespace engine {

Scene::~Scene() {
    roots_.clear();
}

SceneObject& Scene::createObject(std::string name) {
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject& obj = *owned;
    obj.scene_ = this;
    roots_.push_back(std::move(owned));
    return obj;
}

SceneObject* Scene::find(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

}  // namespace engine
