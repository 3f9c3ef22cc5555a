/*
 * Switches an on/off state, shows its graphic to match and turns off the other members of its
 * group. Clicks and both setters end in Toggle::set, which tells the group when the state becomes
 * on; the group then calls set on the others. Toggle and group refer to each other, so each one's
 * onDestroy clears the other's side.
 */
#include "engine/ui/Toggle.hpp"

#include <algorithm>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace engine {

void Toggle::awake() {
    Selectable::awake();
    showGraphic();
}

void Toggle::onDestroy() {
    if (auto* g = group_.get()) g->remove(this);
}

// A toggle that is already on when it joins turns the other members off. Null only leaves the old
// group.
void Toggle::setGroup(ToggleGroup* group) {
    if (auto* old = group_.get()) old->remove(this);
    group_ = Ref<ToggleGroup>(group);
    if (group) {
        group->add(this);
        if (isOn_) group->notifyOn(this);
    }
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}
void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    showGraphic();
    // The others go off, and their listeners hear false, before this toggle's own listeners hear
    // true. This happens even when notify is false.
    if (on)
        if (auto* g = group_.get()) g->notifyOn(this);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::showGraphic() {
    if (auto* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    ToggleGroup* g = group_.get();
    if (isOn_ && g && !g->allowSwitchOff) return;
    setIsOn(!isOn_);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t) out.push_back(t.get());
    return out;
}

void ToggleGroup::add(Toggle* t) {
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.get() == t; }))
        toggles_.push_back(Ref<Toggle>(t));
}
void ToggleGroup::remove(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::notifyOn(Toggle* on) {
    // toggles() returns a copy, so a listener that changes the membership does not disturb this
    // loop.
    for (Toggle* t : toggles())
        if (t != on && t->isOn()) t->set(false, true);
}

bool ToggleGroup::anyTogglesOn() const {
    auto all = toggles();
    return std::any_of(all.begin(), all.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::onDestroy() {
    for (Toggle* t : toggles()) t->group_.reset();
    toggles_.clear();
}

}  // namespace engine
