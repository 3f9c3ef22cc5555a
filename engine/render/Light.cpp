/*
 * Keeps the enabled lights in the order they were enabled; main() takes the front one, so
 * disabling it promotes the next, and a light enabled again joins at the back.
 */
#include "engine/render/Light.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.hpp"

namespace engine {

namespace {
std::vector<Light*>& registry() {
    static std::vector<Light*> r;
    return r;
}
}  // namespace

void Light::onEnable() {
    registry().push_back(this);
}
void Light::onDisable() {
    std::erase(registry(), this);
}
Light* Light::main() {
    return registry().empty() ? nullptr : registry().front();
}
glm::vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}
glm::vec3 Light::defaultDirection() {
    return glm::normalize(glm::vec3(0.45f, -1.0f, 0.6f));
}

}  // namespace engine
