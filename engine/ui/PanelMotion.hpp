#pragma once
// Eases a popup or a panel in when it is shown and out when it is put away, in the motion
// vocabulary (Motion): the whole panel, its dimmer included, fades through a CanvasGroup on its
// object, and every direct child except the dimmer (the cards and their shadows) grows from a
// little smaller with a soft overshoot. Under reduced motion only the fade plays.
//
//   root.addComponent<PanelMotion>().dimmer = Ref<SceneObject>(&blocker.object());
//   ...
//   PanelMotion::show(root);     // activates the object, which opens it
//   PanelMotion::hide(root);     // closes, then deactivates the object
//   PanelMotion::dismiss(root);  // closes, then destroys it
//   PanelMotion::dismissOnce(root, [&] { onYes(); });  // a popup's button: its action, then dismiss
//
// The opening plays each time the object is enabled. While the panel closes its buttons take no
// press and presses pass through it to the screen it uncovers. The motion runs in unscaled time,
// so a popup over a paused game moves too.
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class SceneObject;
class CanvasGroup;

class PanelMotion : public Component {
public:
    // The child that fills the screen behind the cards: it fades but keeps its size.
    Ref<SceneObject> dimmer;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Plays the closing and then runs done; at once without motion. A panel that is already
    // closing keeps its first done.
    void close(std::function<void()> done);
    bool isClosing() const { return phase_ == Phase::Closing; }
    bool isMoving() const { return phase_ != Phase::Rest; }

    // Shows the panel: activates it (which plays the opening), or, when it is still closing,
    // opens it again from where it is.
    static void show(SceneObject& panel);
    // Closes the panel (with its motion when it has one), deactivates it and runs then; or
    // destroys it.
    static void hide(SceneObject& panel, std::function<void()> then = {});
    static void dismiss(SceneObject& panel);
    // The one way a popup's button puts the popup away: runs action, then dismisses the panel.
    // A press that comes while the panel is already on its way out (closing, or closed this
    // frame and about to be destroyed: a double tap, Escape and a tap in one frame) does
    // nothing, so no action runs twice and the panel closes once. Returns whether it ran.
    static bool dismissOnce(SceneObject& panel, const std::function<void()>& action);

private:
    enum class Phase { Rest, Opening, Closing };
    CanvasGroup& group();
    void captureRest();
    void apply(float shown, float grown);
    void settle();

    Phase phase_ = Phase::Rest;
    bool captured_ = false;
    float elapsed_ = 0.0f;
    std::function<void()> done_;
    std::vector<std::pair<Ref<SceneObject>, glm::vec3>> rest_;
};

}  // namespace engine
