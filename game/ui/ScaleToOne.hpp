#pragma once
// Grows or shrinks a user-interface element with a scale tween (the scene starts it). The
// element starts invisible, at scale zero.
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/RectTransform.hpp"

namespace ferlow {

class ScaleToOne : public engine::Component {
public:
    engine::Ref<engine::RectTransform> toBeScaled;
    float scaleFrom = 0.0f;
    float scaleTo = 1.0f;
    float duration = 0.5f;         // seconds
    bool deactivateAtEnd = false;  // hide the element once the scaling has ended

    void start() override;
    void Go(std::function<void()> onComplete);
    void onScaleOutUpdate(float v);
    void onScaleOutCompleted(const std::function<void()>& onComplete);
};

}  // namespace ferlow
