#include "engine/render/Renderer.hpp"

#include <algorithm>

namespace engine {

namespace {
std::vector<Renderer*>& registry() {
    static std::vector<Renderer*> r;
    return r;
}
}  // namespace

void Renderer::onEnable() {
    registry().push_back(this);
}
void Renderer::onDisable() {
    std::erase(registry(), this);
}
const std::vector<Renderer*>& Renderer::all() {
    return registry();
}

}  // namespace engine
