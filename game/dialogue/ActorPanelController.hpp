#pragma once
// The component of an actor's figure on the dialogue stage. A figure that leaves the stage
// destroys itself when its exit movement ends.
#include "engine/core/Component.hpp"

namespace ferlow {

class ActorPanelController : public engine::Component {
public:
    // Destroys the figure's scene object (at the end of the frame).
    void autoDestroy();
};

}  // namespace ferlow
