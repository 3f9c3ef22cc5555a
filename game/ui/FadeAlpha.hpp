#pragma once
// Fades an image's opacity, keeping its colour: the black curtains that open and close the
// splash, nickname and main menu screens. Callers that reuse a curtain set alphaFrom and
// alphaTo before Go (1 and 0 lift it, 0 and 1 drop it).
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"

namespace ferlow {

class FadeAlpha : public engine::Component {
public:
    engine::Ref<engine::Image> fader;
    float alphaFrom = 0.0f;  // 0 = transparent, 1 = opaque
    float alphaTo = 1.0f;
    float duration = 1.0f;  // seconds

    void start() override;
    // Tweens the opacity from alphaFrom to alphaTo over duration (easeOutExpo), then calls
    // onComplete.
    void Go(std::function<void()> onComplete);
    void onFadeOutUpdate(float alpha);
    void onFadeOutCompleted(const std::function<void()>& onComplete);
};

}  // namespace ferlow
