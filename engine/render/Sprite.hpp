#pragma once
// A rectangle of a texture, with optional 9-slice borders (left, bottom, right, top, in texture
// pixels) that keep their size when an Image stretches the sprite. Sprites are shared values:
// hold a std::shared_ptr<Sprite>.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Texture.hpp"

namespace engine {

struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;  // texture pixels, y from the top
};

class Sprite {
public:
    std::shared_ptr<Texture> texture;
    SpriteRect rect;
    glm::vec4 border{0.0f};  // left, bottom, right, top
    float pixelsPerUnit = 100.0f;
    // The 9-slice centre is one flat colour (white): it can be drawn without the texture.
    bool solidCenter = false;
    std::string name;

    float width() const { return rect.width; }
    float height() const { return rect.height; }
    bool hasBorder() const { return border != glm::vec4(0.0f); }
    // The rectangle in texture coordinates: u0, v0 (top), u1, v1 (bottom).
    glm::vec4 uv() const;

    // The whole texture as a sprite (nullptr for a null texture).
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture, std::string name = {});
    // A PNG from the resources (a path without extension finds .png); nullptr, with an error
    // line, when it is missing or not a PNG.
    static std::shared_ptr<Sprite> load(const std::string& path);

    // Generated pictures, cached per parameter set.
    // White rounded rectangle with 9-slice borders equal to the radius: tint it for panels and
    // buttons. `outline` > 0 draws only a ring of that width.
    static std::shared_ptr<Sprite> roundedRect(int radius, int outline = 0);
    // White disc; softness 0 = crisp edge, 1 = fades from the centre (glows and particles).
    static std::shared_ptr<Sprite> disc(float softness = 0.0f);
    // One white pixel: the default picture of an Image without a sprite.
    static std::shared_ptr<Sprite> white();
};

}  // namespace engine
