/*
 * Keeps one list of the enabled renderers for the whole process, and tells the enclosing
 * StaticBatch when a static one joins or leaves.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/StaticBatch.hpp"

namespace engine {

namespace {
// A function-local static exists from its first use, whatever the order of static initialisation.
std::vector<Renderer*>& registry() {
    static std::vector<Renderer*> r;
    return r;
}
}  // namespace

void Renderer::onEnable() {
    registry().push_back(this);
    tellBatch();
}
void Renderer::onDisable() {
    std::erase(registry(), this);
    tellBatch();
}
void Renderer::tellBatch() const {
    if (!isStatic) return;
    if (auto* batch = object().componentInParent<StaticBatch>()) batch->markChanged();
}
const std::vector<Renderer*>& Renderer::all() {
    return registry();
}

}  // namespace engine
