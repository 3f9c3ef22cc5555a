#pragma once
// The component of an actor's figure on the dialogue stage. A figure that leaves the stage
// destroys itself when its exit movement ends. While its actor speaks the figure is marked: its
// name tag turns orange and the other figures on stage stand a little dimmer.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"

namespace ferlow {

class ActorPanelController : public engine::Component {
public:
    engine::Ref<engine::Image> nameTag;
    engine::Ref<engine::Image> picture;

    // Destroys the figure's scene object (at the end of the frame).
    void autoDestroy();
    // Speaking: marked; listening: dimmed; neither (no line on screen): plain.
    enum class Voice { Plain, Speaking, Listening };
    void setVoice(Voice voice);
};

}  // namespace ferlow
