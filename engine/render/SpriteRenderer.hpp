#pragma once
// A picture in the world: a quad of `size` world units centred on the object. A billboard always
// faces the camera (kept upright on screen); otherwise the quad lies in the object's x-y plane.
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/BlendMode.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;  // none: a plain tinted quad
    Color color = Color::white();
    glm::vec2 size{1.0f, 1.0f};
    bool billboard = true;
    BlendMode blend = BlendMode::Alpha;

    // The flat quad's corners (bottom-left, bottom-right, top-right, top-left) placed by m.
    void corners(const glm::mat4& m, glm::vec3 out[4]) const;

    Bounds bounds() const override;
    void draw(CameraPass& pass) const override;
};

}  // namespace engine
