/*
 * Plays a timed banner: Run() shows the backdrop, the banner and one of two mascots, slides them
 * into place and starts the task that hides them again. The tweens and the task run side by side
 * on this object, so it has to stay active until the task ends. The move methods are the tweens'
 * targets, and the helpers tolerate missing images.
 */
#include "game/level/Level_Completed.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/RectTransform.hpp"

namespace ferlow {

namespace {

// Null for a missing image as well as for one without a RectTransform, so callers need a single
// test.
engine::RectTransform* rectOf(engine::Image* image) {
    return image ? image->object().component<engine::RectTransform>() : nullptr;
}

void place(engine::Image* image, glm::vec2 position) {
    if (auto* rt = rectOf(image)) rt->anchoredPosition = position;
}

glm::vec2 positionOf(engine::Image* image) {
    auto* rt = rectOf(image);
    return rt ? rt->anchoredPosition : glm::vec2(0.0f);
}

}  // namespace

void Level_Completed::show(engine::Image* image, bool on) {
    if (!image) return;
    // The backdrop is this object's own image: hiding the object would stop the banner's task.
    if (&image->object() == &object())
        image->setEnabled(on);
    else
        image->object().setActive(on);
}

void Level_Completed::Run() {
    show(object().component<engine::Image>(), true);
    show(banner.get(), true);
    // The second lowest bit picks the mascot: 6 (binary 110) shows mascotteF, 5 (binary 101) shows
    // mascotteM.
    const bool female = ((r() >> 1) & 1u) != 0;
    show(mascotteF.get(), female);
    show(mascotteM.get(), !female);
    if (mascotHeight) {
        const float height = mascotHeight();
        // Scales width and height by one factor to keep the proportions: 200 by 400 at a height of
        // 600 becomes 300 by 600. The test for a positive height prevents a division by zero.
        for (engine::Image* m : {mascotteF.get(), mascotteM.get()})
            if (auto* rt = rectOf(m); rt && rt->sizeDelta.y > 0.0f)
                rt->setSize(rt->sizeDelta * (height / rt->sizeDelta.y));
    }

    engine::Ref<Level_Completed> self(this);
    engine::Tween::value(object(), positionOf(mascotteF.get()), glm::vec2(0.0f), 0.5f)
        .setEase("easeOutQuad")
        .onUpdateVec2([self](glm::vec2 p) {
            if (self) self->moveMascotteF(p);
        });
    engine::Tween::value(object(), positionOf(mascotteM.get()), glm::vec2(0.0f), 0.5f)
        .setEase("easeOutQuad")
        .onUpdateVec2([self](glm::vec2 p) {
            if (self) self->moveMascotteM(p);
        });
    engine::Tween::value(object(), positionOf(banner.get()), BANNER_TARGET, 0.5f)
        .onUpdateVec2([self](glm::vec2 p) {
            if (self) self->moveBanner(p);
        });
    startTask(hideLater());
}

engine::Task Level_Completed::hideLater() {
    // The wait begins together with the tweens, so SHOW_TIME includes the half second of sliding
    // in.
    co_await engine::wait(SHOW_TIME);
    show(banner.get(), false);
    show(mascotteF.get(), false);
    show(mascotteM.get(), false);
    show(object().component<engine::Image>(), false);
}

void Level_Completed::moveMascotteM(glm::vec2 position) {
    place(mascotteM.get(), position);
}
void Level_Completed::moveMascotteF(glm::vec2 position) {
    place(mascotteF.get(), position);
}
void Level_Completed::moveBanner(glm::vec2 position) {
    place(banner.get(), position);
}

}  // namespace ferlow
