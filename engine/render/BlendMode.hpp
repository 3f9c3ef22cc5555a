#pragma once
namespace engine {
// How a picture mixes with what is behind it: normal transparency, or added light (glows).
enum class BlendMode { Alpha, Additive };
}  // namespace engine
