#pragma once
// Clips the object's descendants to its rectangle (scroll views add one to their viewport).
#include "engine/core/Component.hpp"

namespace engine {
class RectMask : public Component {};
}  // namespace engine
