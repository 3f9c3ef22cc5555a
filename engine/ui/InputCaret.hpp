#pragma once
// The blinking caret of an InputField, drawn on its text object (added by the field).
#include "engine/ui/Graphic.hpp"

namespace engine {

class InputField;

class InputCaret : public Graphic {
public:
    Ref<InputField> field;
    InputCaret() { raycastTarget = false; }
    void paint(UiPainter& painter, const UiNode& node) const override;
};

}  // namespace engine
