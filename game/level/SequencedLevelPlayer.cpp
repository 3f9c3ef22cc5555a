/*
 * Plays the level's opening and closing as coroutines that start tweens and sounds and wait for
 * them. completeLoad comes first: its camera fit sets saveOrthosize, playOrthosize and
 * savePosition, which the opening zoom, the refit after a resize and the closing's return to the
 * home view all read. The closing steps take the route from the solver's winning path. What is
 * missing, such as scenery, ground piece, vehicle or solver, is skipped, so that the sequence
 * still reaches its end.
 */
#include "game/level/SequencedLevelPlayer.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/PipeBlock.hpp"
#include "game/level/SpecialObjectHolder.hpp"
#include "game/level/ThingAnimator.hpp"
#include "game/level/scenery/Autogen.hpp"
#include "game/puzzle/DebugSwitch.hpp"

namespace ferlow {

namespace {

bool debug() {
    return Constants::debugEnabled;
}

// Puts a decorative root at the grid's place: the grid's vertical offset becomes its depth.
void lineUp(engine::SceneObject& overlay, glm::vec3 offset) {
    // The overlay keeps its own height: an offset of (2, 3, 0) puts it at x 2 and z 3 with y
    // unchanged.
    const glm::vec3 p = overlay.transform().localPosition();
    overlay.transform().setLocalPosition({offset.x, p.y, offset.y});
}

SpecialObjectHolder* activeHolder(engine::SceneObject* vehicle) {
    return vehicle ? vehicle->componentInChildren<SpecialObjectHolder>() : nullptr;
}

}  // namespace

// --- opening ------------------------------------------------------------------------------

engine::Task SequencedLevelPlayer::completeLoad(std::string sceneName, glm::vec3 offset,
                                                std::function<void()> loadCompletedCallback) {
    if (debug()) engine::Log::info("Loading scenery: " + sceneName);
    if (engine::SceneManager::instance().loadSceneAdditive(sceneName)) {
        engine::SceneObject* overlay = nullptr;
        float waited = 0.0f;
        // The overlay is looked for at once and then every 0.1 s, as it may not exist yet when the
        // load call returns. At the limit the loop ends with overlay still null, and the lining up
        // below is skipped.
        while (!(overlay = engine::SceneObject::find(LEVEL_OVERLAY))) {
            if (waited >= OVERLAY_WAIT_LIMIT) {
                engine::Log::error("Scenery '" + sceneName + "' has no \"" + LEVEL_OVERLAY +
                                   "\": playing without it");
                break;
            }
            co_await engine::wait(0.1);
            waited += 0.1f;
        }
        if (overlay) {
            lineUp(*overlay, offset);
            if (auto* ground = engine::SceneObject::find(LEVEL_OVERLAY_2)) lineUp(*ground, offset);
            if (auto* autogen = overlay->component<Autogen>()) autogen->Autogenerate(grid, glm::vec3(0.0f));
        }
    } else {
        engine::Log::error("Scenery '" + sceneName + "' cannot be loaded: playing without it");
    }
    co_await engine::endOfFrame();

    // Reached on every path, with or without scenery, so a failed decoration still gets a fitted
    // camera and a completed load.
    if (fitCamera()) {
        if (debug()) engine::Log::info(fmt::format("orthosize: {}", saveOrthosize));
        // This is the home position: resetCameraZoom returns to it and lateUpdate makes its new
        // fits from it.
        savePosition = view_.cameraGame->transform().position();
    } else {
        engine::Log::error("Level runtime without a game camera or a bounding box: the camera is not fitted");
    }
    co_await engine::endOfFrame();
    // Called after the fit, so that the listener finds the camera sizes and the home position
    // already set.
    if (loadCompletedCallback) loadCompletedCallback();
    co_await engine::nextFrame();
}

bool SequencedLevelPlayer::fitCamera() {
    engine::Renderer* box = view_.boundingbox ? view_.boundingbox->component<engine::Renderer>() : nullptr;
    // Leaving here changes nothing: fittedScreen_ stays zero if no fit was made before, which
    // keeps lateUpdate idle.
    if (!box || !view_.cameraGame) return false;
    // The strip lies below the grid's box: on a wide screen the grid's fit alone leaves it
    // under the controls or the screen's bottom edge.
    engine::Bounds board = box->bounds();
    bool strip = false;
    for (const Element& e : grid.blockstrip)
        if (e.sceneobject)
            for (const engine::Renderer* r : e.sceneobject->componentsInChildren<engine::Renderer>()) {
                board.encapsulate(r->bounds());
                strip = true;
            }
    // A larger orthographic size shows more of the world, so the maximum picks the wider view: a
    // board that needs 3.4 is played at 3.4, one that needs only 1.9 at 2.5.
    playOrthosize = std::max(
        PLAY_ORTHO_SIZE, adjustCameraSize(board, PLAY_MARGIN, strip ? PLAY_CONTROLS_MARGIN : PLAY_MARGIN));
    // Each adjustCameraSize call leaves its result on the cameras. This one has to come last, so
    // that they end on the whole grid's view and not on the play view.
    saveOrthosize = adjustCameraSize(*box, FIT_MARGIN);
    fittedScreen_ = {engine::Screen::width(), engine::Screen::height()};
    return true;
}

void SequencedLevelPlayer::lateUpdate() {
    // A window resized mid-level changes the shape of the view, and the fits made for the old
    // one leave the board cut off at the sides. Both are made again once no camera move is under
    // way (its end is where the new fit takes over), and the camera takes the view of the moment:
    // the whole grid while loading and in the closing, in play the player's zoom scaled alike.
    const glm::ivec2 screen{engine::Screen::width(), engine::Screen::height()};
    // The camera's size and position tweens are started on this object, which is why isTweening on
    // it tells whether a camera move is under way. The blocks and the ground piece tween on their
    // own objects and do not hold the refit back.
    if (fittedScreen_ == glm::ivec2(0) || screen == fittedScreen_ || !view_.cameraGame ||
        engine::Tween::isTweening(object()))
        return;
    // Both values must be read before fitCamera, which overwrites the camera's size and
    // playOrthosize.
    const float before = view_.cameraGame->orthographicSize, playBefore = playOrthosize;
    const glm::vec3 at = view_.cameraGame->transform().position();
    view_.cameraGame->transform().setPosition(savePosition);  // the fits are made from the home view
    fitCamera();
    view_.cameraGame->transform().setPosition(at);
    // The player's zoom keeps its ratio to the play size: at a size of 2.0 with the play size
    // going from 2.5 to 3.0, the new size is 2.0 * 3.0 / 2.5 = 2.4.
    UpdateOrthographicCameraSize(playView_ && !won() ? before * playOrthosize / playBefore : saveOrthosize);
}

float SequencedLevelPlayer::adjustCameraSize(engine::Renderer& renderer, float margin) {
    return adjustCameraSize(renderer.bounds(), margin, margin);
}

// Finds the size by trial: it grows in tenths from 1.1 until the box's minimum and maximum corners
// both project inside the margins. The viewport runs from 0 to 1, so a margin of 0.1 allows 0.1 to
// 0.9. The bottom has its own margin to keep room for the controls. The result stays set on both
// cameras, even when the limit was reached.
float SequencedLevelPlayer::adjustCameraSize(const engine::Bounds& b, float margin, float bottomMargin) {
    if (!view_.cameraGame) return 0.0f;
    engine::Camera& cam = *view_.cameraGame;
    auto inside = [margin, bottomMargin](glm::vec3 v) {
        return v.x >= margin && v.x <= 1.0f - margin && v.y >= bottomMargin && v.y <= 1.0f - margin;
    };
    // Counted in tenths so the sizes stay exact multiples of 0.1.
    int tenths = 10;
    cam.orthographicSize = 1.0f;
    do {
        ++tenths;
        cam.orthographicSize = static_cast<float>(tenths) / 10.0f;
    } while (!(inside(cam.worldToViewportPoint(b.max())) && inside(cam.worldToViewportPoint(b.min()))) &&
             cam.orthographicSize < MAX_FIT_SIZE);
    if (cam.orthographicSize >= MAX_FIT_SIZE) engine::Log::error("The camera cannot frame the grid's box");
    if (view_.cameraScenery) view_.cameraScenery->orthographicSize = cam.orthographicSize;
    return cam.orthographicSize;
}

void SequencedLevelPlayer::startPreliminaryAnimation() {
    auto* ground = engine::SceneObject::find(LEVEL_OVERLAY_2);
    if (!ground || !view_.cameraGame) return;
    // landOnZero later lowers the piece by the same 10 units, so the two distances must stay
    // equal.
    engine::Tween::moveBy(*ground, {0.0f, 10.0f, 0.0f}, 2.0f);
    // The tween's callback goes through a checked Ref instead of a bare this, as the tween may
    // still be updating when the component is gone.
    engine::Ref<SequencedLevelPlayer> self(this);
    // From here on a refit scales the player's zoom instead of going back to saveOrthosize; it
    // waits until the zoom below has ended.
    playView_ = true;
    engine::Tween::value(object(), view_.cameraGame->orthographicSize, playOrthosize, 2.0f)
        .setEase("easeInExpo")
        .onUpdate([self](float v) {
            if (self) self->UpdateOrthographicCameraSize(v);
        });
    SoundManager::instance().PlaySFX("ground_move");
}

void SequencedLevelPlayer::UpdateOrthographicCameraSize(float value) {
    if (view_.cameraGame) view_.cameraGame->orthographicSize = value;
    if (view_.cameraScenery) view_.cameraScenery->orthographicSize = value;
}

void SequencedLevelPlayer::UpdateOrthographicCameraPosition(glm::vec3 value) {
    if (view_.cameraGame) view_.cameraGame->transform().setPosition(value);
    if (view_.cameraScenery) view_.cameraScenery->transform().setPosition(value);
}

std::vector<glm::vec3> SequencedLevelPlayer::routePoints() const {
    // An empty route is a valid answer: moveThing then neither places nor shows the vehicle, and
    // its drive lasts 0 seconds.
    if (!solver) return {};
    return ThingAnimator::route(solver->winningpath, repositionOffset, grid.getGridHeight());
}

// --- closing ------------------------------------------------------------------------------

engine::Task SequencedLevelPlayer::resetCameraZoom() {
    if (view_.cameraGame) {
        engine::Ref<SequencedLevelPlayer> self(this);
        // Size and position run side by side for one second each, so awaiting the second tween
        // alone covers both.
        engine::Tween::value(object(), view_.cameraGame->orthographicSize, saveOrthosize, 1.0f)
            .setEase("easeInExpo")
            .onUpdate([self](float v) {
                if (self) self->UpdateOrthographicCameraSize(v);
            });
        // Made first, then awaited: no temporaries of the set-up live across the wait.
        engine::TweenDescr& back =
            engine::Tween::value(object(), view_.cameraGame->transform().position(), savePosition, 1.0f)
                .setEase("easeInExpo")
                .onUpdateVec3([self](glm::vec3 v) {
                    if (self) self->UpdateOrthographicCameraPosition(v);
                });
        co_await back;
    } else {
        // Takes as long as the camera move, so the closing keeps its timing without a camera.
        co_await engine::wait(1.0);
    }
}

engine::Task SequencedLevelPlayer::landOnZero(float howMuch) {
    // The runtime's own object is left out: moving it would carry its children along on top of
    // their own move.
    for (PipeBlock* block : object().componentsInChildren<PipeBlock>())
        if (&block->object() != &object())
            engine::Tween::moveBy(block->object(), {0.0f, 0.0f, howMuch}, 1.0f);
    // With a howMuch of 0 the blocks stay where they are and there is nothing to wait for.
    // Otherwise the landing takes one second before the ground's two.
    if (howMuch > 0.0f) co_await engine::wait(1.0);
    if (auto* ground = engine::SceneObject::find(LEVEL_OVERLAY_2)) {
        SoundManager::instance().PlaySFX("ground_move");
        co_await engine::Tween::moveBy(*ground, {0.0f, -10.0f, 0.0f}, 2.0f);
    }
}

engine::Task SequencedLevelPlayer::moveThing(std::string id) {
    const std::vector<glm::vec3> route = routePoints();
    // One debug line per point of the route, worded as the debug log always has been.
    if (debug())
        for (size_t i = 0; i < route.size(); ++i)
            engine::Log::info(fmt::format("Path spec [{}]:       {}      {}", i, route[i].x, route[i].z));
    // One duration serves the animator, the looped sound and the wait below, so that vehicle,
    // sound and sequence end together.
    const float drive = ThingAnimator::SECONDS_PER_POINT * static_cast<float>(route.size());
    engine::SceneObject* body = thing.get();
    const Vehicle* driver = Vehicle::named(id);
    if (body && !route.empty()) {
        // Facing the first stretch, so that trailers still waiting for their turn line up behind.
        if (route.size() > 1 && glm::length(route[1] - route[0]) > 1e-4f)
            body->transform().setRotation(engine::Transform::lookRotation(route[1] - route[0]));
        if (auto* animator = body->component<ThingAnimator>())
            animator->Configure(route, drive, route.front());
        // Shown only after it faces the route and its animator has been given the points, so it
        // does not appear in its old place.
        body->setActive(true);
    }
    // Only None keeps the load off the vehicle here. With Disable it still rides along, and the
    // sequence ends after the drive. The load's animator is switched off before the load is shown,
    // so that it does not play on the way.
    if (auto* holder = activeHolder(body); holder && cargo != CargoAction::None && holder->hold) {
        if (debug()) engine::Log::info("Trash found and needs to be visible, activating...");
        engine::SceneObject& load = holder->hold.instantiate(&holder->object());
        if (auto* anim = load.componentInChildren<engine::Animator>(true)) anim->setEnabled(false);
        load.setActive(true);
    }
    if (debug()) engine::Log::info("Playing looped SFX...");
    auto& sound = SoundManager::instance();
    if (driver) sound.PlaySFX(std::string(driver->driveSound), true, drive);
    co_await engine::wait(drive);

    // Looked up afresh, because the vehicle may have gone during the wait and pointers taken
    // before it can no longer be relied on.
    SpecialObjectHolder* holder = activeHolder(thing.get());
    if (!holder || cargo == CargoAction::Disable || !holder->hold) {
        if (debug()) engine::Log::info("Trash not found or disabled, all clean.");
        co_return;
    }
    if (debug()) engine::Log::info("Trash found, building...");
    // All three pieces are made hidden in advance and then shown one per second. They are held as
    // Refs and checked again on each turn, since a piece may disappear during the waits.
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& piece = holder->hold.instantiate(&holder->object());
        piece.setActive(false);
        pieces.emplace_back(piece);
    }
    // A load without a known driver sounds like the truck's.
    const Vehicle& loader = driver ? *driver : Vehicle::truck();
    for (auto& piece : pieces) {
        if (piece) {
            piece->setActive(true);
            auto* anim = piece->componentInChildren<engine::Animator>(true);
            if (cargo == CargoAction::Forward) {
                if (anim) anim->setBool("ForwardReverse", true);
                sound.PlaySFX(std::string(loader.loadSound));
            } else if (cargo == CargoAction::Reverse) {
                if (anim) anim->setBool("ForwardReverse", false);
                sound.PlaySFX(std::string(loader.unloadSound));
            }
        }
        // Waits for a vanished piece too, so unloading or loading takes three seconds in any case.
        co_await engine::wait(1.0);
    }
    if (debug()) engine::Log::info("Trash found, deactivated");
}

engine::Task SequencedLevelPlayer::popNewThings() {
    if (!solver || solver->winningpath.empty() || !view_.newThingPrototype) co_return;
    const auto& path = solver->winningpath;
    // Start, middle and end of the route: of seven steps these are indices 0, 3 and 6. A path of
    // one step gives the same cell three times. Copying the cells out means the path is not read
    // again after a wait.
    std::vector<engine::Ref<engine::SceneObject>> cells = {path.front().element.sceneobject,
                                                           path[path.size() / 2].element.sceneobject,
                                                           path.back().element.sceneobject};
    for (auto& cell : cells) {
        if (cell) {
            engine::SceneObject& pin = view_.newThingPrototype.instantiate(cell.get());
            pin.transform().setLocalPosition(glm::vec3(0.0f));
            // The pin starts at its cell's origin and rises one unit in a second, the same second
            // the loop waits, so each pin is up before the next appears.
            engine::Tween::moveBy(pin, {0.0f, 1.0f, 0.0f}, 1.0f);
            SoundManager::instance().PlaySFX("pin_appear");
        }
        co_await engine::wait(1.0);
    }
}

engine::Task SequencedLevelPlayer::neonEffect() {
    // There is no wait inside the loop, so the whole route lights up in one go. The sound and the
    // four seconds follow even without a solver.
    if (solver)
        for (const auto& step : solver->winningpath) {
            engine::SceneObject* block = step.element.sceneobject.get();
            if (!block) continue;
            auto systems = block->componentsInChildren<engine::ParticleSystem>(true);
            if (debug())
                engine::Log::info(
                    fmt::format("Checking element {}   found {} PS", block->name(), systems.size()));
            for (auto* ps : systems) ps->object().setActive(true);
        }
    SoundManager::instance().PlaySFX("light_move");
    co_await engine::wait(4.0);
}

engine::Task SequencedLevelPlayer::neonSphere() {
    std::vector<engine::Ref<engine::SceneObject>> spheres;
    if (view_.newThingPrototype)
        for (engine::SceneObject* anchor : engine::SceneObject::findAllWithTag(NEON_SPHERE_TAG)) {
            engine::SceneObject& sphere = view_.newThingPrototype.instantiate();
            sphere.setParent(anchor, true);
            // Set after the parenting, because local values count from the parent: zero puts the
            // sphere right on its anchor.
            sphere.transform().setLocalPosition(glm::vec3(0.0f));
            sphere.transform().setLocalScale(glm::vec3(0.0f));
            // Growing takes three of the four seconds waited below, which leaves the spheres at
            // full size for about one second before they are removed.
            engine::Tween::scaleTo(sphere, glm::vec3(3.0f), 3.0f);
            spheres.emplace_back(sphere);
        }
    SoundManager::instance().PlaySFX("shield_activate");
    co_await engine::wait(4.0);
    for (auto& s : spheres)
        if (s) engine::SceneObject::destroy(s.get());
}

}  // namespace ferlow
