#pragma once
// A picture in the UI. Without a sprite it is a plain rectangle of `color`. A sprite with
// 9-slice borders is drawn sliced when `sliced` is on: the corners keep their size (times
// `borderScale`, in canvas units per sprite pixel) and the edges and centre stretch — rounded
// panels and buttons of any size from one small picture. `preserveAspect` fits the picture into
// the rectangle without distorting it; `cover` fills the whole rectangle without distorting it,
// cutting off what overflows and keeping the part around `coverPivot` ((0.5, 0): the picture's
// bottom middle), so a backdrop suits a window of any shape.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;
    bool cover = false;
    glm::vec2 coverPivot{0.5f, 0.5f};
    bool sliced = true;
    bool fillCenter = true;
    float borderScale = 1.0f;

    void paint(UiPainter& painter, const UiNode& node) const override;
    // Sets a rounded-panel look: a generated rounded rectangle of radius r canvas units.
    void setRounded(float radius);
};

}  // namespace engine
