/*
 * Gives the picture size from a shared override if one is set, else from the screen, and at least
 * 1 either way.
 */
#include "engine/render/RenderTarget.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/Screen.hpp"

namespace engine {

namespace {
std::optional<std::pair<int, int>> gOverride;
}

int RenderTarget::width() {
    return std::max(1, gOverride ? gOverride->first : Screen::width());
}
int RenderTarget::height() {
    return std::max(1, gOverride ? gOverride->second : Screen::height());
}

RenderTarget::Scope::Scope(int width, int height) : previous_(gOverride) {
    gOverride = std::make_pair(width, height);
}
RenderTarget::Scope::~Scope() {
    // Puts back the outer scope's size, so scopes can nest.
    gOverride = previous_;
}

}  // namespace engine
