#pragma once
// Makes its toggles exclusive: turning one on turns the others off. Without allowSwitchOff,
// pressing the toggle that is on leaves it on.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    std::vector<Toggle*> toggles() const;

    void onDestroy() override;

private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void notifyOn(Toggle* t);
    // Weak: a toggle destroyed before it ever woke up leaves no dangling entry.
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
