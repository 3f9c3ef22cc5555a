#pragma once
// Quads that never move, merged into one buffer that goes to the GPU once and draws in one call
// (the blob shadows of a scenery): one picture and one blend for all of them.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/BlendMode.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct QuadBatch {
    struct Quad {
        glm::vec3 corners[4];  // bottom-left, bottom-right, top-right, top-left
        glm::vec4 uv;          // u0, v0 (top), u1, v1 (bottom)
        Color color;
    };
    std::vector<Quad> quads;  // in the space of whoever draws the batch
    std::shared_ptr<Texture> texture;
    BlendMode blend = BlendMode::Alpha;
    Bounds bounds;  // around every corner
};

}  // namespace engine
