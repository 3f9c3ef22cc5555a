#pragma once
// Keeps a label readable on a figure that is mirrored: when the figure above it is flipped
// (negative x scale), the label flips itself back, so names never read backwards.
#include "engine/core/Component.hpp"

namespace ferlow {

class UprightLabel : public engine::Component {
public:
    void lateUpdate() override;
};

}  // namespace ferlow
