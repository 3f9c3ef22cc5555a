#pragma once
// An on/off switch. `graphic` (a checkmark, a lit star) shows while it is on. In a group it is
// exclusive with the group's other toggles.
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Signal.hpp"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);  // notifies onValueChanged when the value changes
    void setIsOnWithoutNotify(bool on);
    void setGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.get(); }

    void awake() override;
    void onDestroy() override;
    void onPointerClick(const PointerEventData&) override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
