/*
 * Builds a prefab's tree inside a SceneManager batch; when batches nest, as with a prefab inside a
 * builder, waking waits for the outermost one.
 */
#include "engine/core/Prefab.hpp"

#include "engine/core/SceneManager.hpp"

namespace engine {

SceneObject& Prefab::instantiate(SceneObject* parent) const {
    auto& manager = SceneManager::instance();
    manager.beginBatch();
    SceneObject& root = SceneObject::create(name_, parent);
    if (builder_) builder_(root);
    manager.endBatch();
    return root;
}

}  // namespace engine
