#include "game/level/DialogueFraming.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/level/BoardOnScreen.hpp"
#include "game/level/GameController.hpp"
#include "game/level/SequencedLevelPlayer.hpp"
#include "game/ui/GameMotion.hpp"

namespace ferlow {

void DialogueFraming::lateUpdate() {
    auto* gc = object().component<GameController>();
    auto* player = gc ? dynamic_cast<SequencedLevelPlayer*>(gc->activeLevelPlayer.get()) : nullptr;
    if (!player || !player->view().cameraGame) return;
    if (framed_) {
        // Play starts: back to the play view. A closing sequence brings back its own.
        if (gc->uiEnabled) release(*player);
        if (player->won()) framed_ = false;
        return;
    }
    const engine::SceneObject* stage = gc->view().dramaticDialogueController.get();
    const bool loaded = player->grid.getGridWidth() > 0 && player->saveOrthosize > 0.0f;
    if (stage && stage->activeInHierarchy() && !gc->uiEnabled && loaded && !player->won()) frame(*player);
}

void DialogueFraming::frame(SequencedLevelPlayer& player) {
    engine::Camera& camera = *player.view().cameraGame;
    std::optional<engine::Rect> board = BoardOnScreen::grid(player);
    if (!board) return;
    if (auto strip = BoardOnScreen::strip(player)) {
        const glm::vec2 lo = glm::min(board->min(), strip->min()), hi = glm::max(board->max(), strip->max());
        board = engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    framed_ = true;
    playSize_ = player.playOrthosize;
    const engine::Rect screen = engine::Canvas::screenRect();
    const float bandLow = screen.y + actorsTop + Margin,
                bandHigh = screen.y + screen.height - barBottom - Margin;
    if (bandHigh - bandLow < 100.0f) return;  // a screen too flat for it: the view stays
    // The board's box scales with the camera's size about the view's centre: the size at which
    // it fits the band (never closer than the play view), and the shift that centres it there.
    const float now = camera.orthographicSize;
    const float fit =
        now * std::max(board->height / (bandHigh - bandLow), board->width / (screen.width - 2 * Margin));
    const float size = std::max(playSize_, fit);
    const glm::vec2 centre = screen.center();
    const float boardY = centre.y + (board->center().y - centre.y) * (now / size);
    const float shift = (bandLow + bandHigh) * 0.5f - boardY;  // canvas units, up
    const glm::vec3 up = camera.transform().rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 to = camera.transform().position() - up * (shift * 2.0f * size / screen.height);
    // On this object, not the level runtime's: play (and its clock) never waits for the view
    // to come back, the first tap may land while it eases.
    const bool opening = engine::Tween::isTweening(player.object()) ||
                         player.view().cameraGame->orthographicSize != player.saveOrthosize;
    if (opening) engine::Tween::cancelAll(player.object());
    engine::Ref<SequencedLevelPlayer> self(&player);
    if (GameMotion::reduced()) {
        // With motion reduced the view is simply there.
        player.UpdateOrthographicCameraPosition(to);
        if (opening) player.UpdateOrthographicCameraSize(size);
        player.playOrthosize = size;
        return;
    }
    engine::Tween::value(object(), camera.transform().position(), to, Seconds)
        .setEase("easeOutQuad")
        .onUpdateVec3([self](glm::vec3 v) {
            if (self) self->UpdateOrthographicCameraPosition(v);
        });
    if (opening) {
        // The opening zoom has begun: the view widens from where it is instead.
        engine::Tween::value(object(), now, size, Seconds).setEase("easeOutQuad").onUpdate([self](float v) {
            if (self) self->UpdateOrthographicCameraSize(v);
        });
    }
    // An opening still to come ends on this view.
    player.playOrthosize = size;
}

void DialogueFraming::release(SequencedLevelPlayer& player) {
    // At once: the clock runs from here, and a first tap must find the board where it stays.
    framed_ = false;
    player.playOrthosize = playSize_;
    engine::Tween::cancelAll(object());
    // An opening zoom still under way was heading for the framed view: play needs the other.
    engine::Tween::cancelAll(player.object());
    player.UpdateOrthographicCameraPosition(player.savePosition);
    player.UpdateOrthographicCameraSize(playSize_);
}

}  // namespace ferlow
