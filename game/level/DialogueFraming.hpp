#pragma once
// While the level's explanation or tutorial is on stage, before play, the board stands in the
// room between the top bar and the actors' heads: the camera looks a little lower and, where the
// board would not fit there, a little wider, so the actors and their lines never stand over the
// board they talk about. The opening zoom ends on that view; when play starts the camera goes
// back to the play view the opening would have chosen. It sits on the "GameController" object.
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"

namespace ferlow {

class SequencedLevelPlayer;

class DialogueFraming : public engine::Component {
public:
    static constexpr float Seconds = 0.45f;
    // Canvas units above the screen's bottom edge that the actors' heads reach, and below the
    // top edge that the top bar reaches; the board keeps a margin from both.
    float actorsTop = 1050.0f;
    float barBottom = 290.0f;
    static constexpr float Margin = 24.0f;

    void lateUpdate() override;
    bool framed() const { return framed_; }

private:
    void frame(SequencedLevelPlayer& player);
    void release(SequencedLevelPlayer& player);

    bool framed_ = false;
    float playSize_ = 0.0f;
};

}  // namespace ferlow
