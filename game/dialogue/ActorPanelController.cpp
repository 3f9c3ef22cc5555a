/*
 * Recolours a figure's name tag and picture to match the voice it is given, and destroys the
 * figure on request.
 */
#include "game/dialogue/ActorPanelController.hpp"

#include "engine/core/SceneObject.hpp"

namespace ferlow {

namespace {
const engine::Color kTag = engine::Color::rgb(0x3b2f2a).withAlpha(0.85f);
const engine::Color kSpeakingTag = engine::Color::rgb(0xf08a24);
const engine::Color kListening = engine::Color(0.72f, 0.72f, 0.76f, 1.0f);
}  // namespace

void ActorPanelController::autoDestroy() {
    engine::SceneObject::destroy(object());
}

// Both colours are set on each call, so Speaking can change to Listening without Plain in between.
void ActorPanelController::setVoice(Voice voice) {
    if (auto* tag = nameTag.get()) tag->color = voice == Voice::Speaking ? kSpeakingTag : kTag;
    if (auto* p = picture.get()) p->color = voice == Voice::Listening ? kListening : engine::Color::white();
}

}  // namespace ferlow
