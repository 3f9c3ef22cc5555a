#pragma once
// The directional light that shades the world: it shines along its object's forward axis.
// Faces turned towards it get `color` × intensity, faces turned away keep the ambient part.
// Without any enabled light, a default light from the upper left front is used.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/Color.hpp"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1.0f;
    float ambient = 0.45f;  // share of the colour a face keeps in full shade

    void onEnable() override;
    void onDisable() override;
    // The first enabled light, or nullptr.
    static Light* main();
    // Unit vector the light travels along.
    glm::vec3 direction() const;
    static glm::vec3 defaultDirection();
};

}  // namespace engine
