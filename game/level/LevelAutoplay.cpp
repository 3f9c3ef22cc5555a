/*
 * Plays a level by queueing synthetic touch and pointer input, one queued frame per update. While
 * frames_ holds anything, update only replays it; once it is empty, update looks at the game again
 * and picks the next step: end, dialogue press, pinch or move. The schedule functions only append
 * frames, so a decision first reaches the input on a later update. finished_ and failed_ are
 * final, as nothing here resets them.
 */
#include "game/level/LevelAutoplay.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/dialogue/DramaticDialogueSystem.hpp"
#include "game/dialogue/InteractiveTextController.hpp"
#include "game/level/GameController.hpp"
#include "game/level/LevelBlocks.hpp"
#include "game/level/LevelPlayer.hpp"

namespace ferlow {

namespace {

constexpr int kFingerTap = 0;
// Ids apart from the tap's finger keep the pinch's two touches distinct from it and from each
// other.
constexpr int kPinchA = 20, kPinchB = 21;
// The view the pinch-out aims for: the largest one, which holds the biggest boards.
constexpr float kWideView = 7.9f;

GameController* findController() {
    auto* o = engine::SceneObject::find(GameController::OBJECT_NAME);
    return o ? o->component<GameController>() : nullptr;
}

bool visible(const engine::SceneObject* o) {
    return o && o->activeInHierarchy();
}

}  // namespace

// Also gives nothing when the cell has no scene object or there is no main camera.
std::optional<glm::vec2> LevelAutoplay::screenPositionOf(const LevelPlayer& player, const Place& pos) {
    const Grid& grid = player.grid;
    const Element* e = nullptr;
    if (pos.strip) {
        // The range is checked here because the grid's getters index their vectors without a
        // check.
        if (pos.x >= 0 && pos.x < grid.getStripWidth()) e = &grid.getStripElement(pos.x);
    } else if (pos.x >= 0 && pos.y >= 0 && pos.x < grid.getGridWidth() && pos.y < grid.getGridHeight()) {
        e = &grid.getGridElement(pos.x, pos.y);
    }
    engine::Camera* cam = engine::Camera::main();
    if (!e || !e->sceneobject || !cam) return std::nullopt;
    // The middle of the tile's top face: the blocks stand out towards their own -z.
    glm::vec3 top = e->sceneobject->transform().transformPoint({0.0f, 0.0f, -LevelBlocks::kTileTop});
    glm::vec3 s = cam->worldToScreenPoint(top);
    return glm::vec2(s.x, s.y);
}

std::optional<glm::vec2> LevelAutoplay::screenPositionOfUi(const engine::SceneObject& element) {
    auto* rt = element.component<engine::RectTransform>();
    if (!rt) return std::nullopt;
    glm::vec2 c = rt->rect().center();
    // The third component of 1 makes the matrix apply its translation to the point as well.
    glm::vec3 canvas = rt->canvasMatrix() * glm::vec3(c, 1.0f);
    return engine::Canvas::canvasToScreen({canvas.x, canvas.y});
}

void LevelAutoplay::update() {
    if (finished_ || failed_) return;
    // One frame per update keeps a press and its release in separate updates. An empty frame
    // queues nothing but still uses up its update, which is how waiting works.
    if (!frames_.empty()) {
        for (const Event& e : frames_.front()) {
            switch (e.kind) {
                case Event::Kind::Touch:
                    engine::Input::queueTouch(e.finger, e.phase, e.position);
                    break;
                case Event::Kind::Pointer:
                    engine::Input::queuePointer(e.position, e.down);
                    break;
                case Event::Kind::Move:
                    engine::Input::queuePointerMove(e.position);
                    break;
                case Event::Kind::Wait:
                    break;
            }
        }
        // Popped only after the loop, whose references point into this frame.
        frames_.pop_front();
        return;
    }
    GameController* gc = findController();
    if (!gc) return;
    // quickened_ is set only once the dialogue host is found, so this is tried again on each
    // deciding update until the stage exists.
    if (quickDialogues && !quickened_)
        if (auto* stage = gc->view().dramaticDialogueController.get())
            if (auto* host = stage->component<DramaticDialogueSystem>()) {
                using namespace std::chrono_literals;
                host->timing.queuePoll = 2ms;
                host->timing.completionPause = 1ms;
                host->timing.answerPoll = 1ms;
                host->timing.scriptPauseScale = 0.0;
                quickened_ = true;
            }
    if (gc->loadFailed()) {
        fail("the level could not be loaded");
        return;
    }
    if (gc->resultShown()) {
        // Set before the callback, so the next update returns at once and onFinished runs a single
        // time.
        finished_ = true;
        if (onFinished) onFinished();
        return;
    }
    // An open dialogue holds back the pinch and the moves, even on an update where nothing could
    // be pressed.
    if (pressDialogue() || !playMoves) return;
    LevelPlayer* player = gc->activeLevelPlayer.get();
    if (!player || !gc->uiEnabled || player->won()) return;
    // The opening's zoom runs as a tween on the runtime's object; a pinch before it has ended
    // would be undone by it.
    if (engine::Tween::isTweening(player->object()) || (gc->view().loader && gc->view().loader->activeSelf()))
        return;
    engine::Camera* cam = engine::Camera::main();
    // The first pinch happens whatever the view's size. It is repeated while an orthographic view
    // is still narrower than kWideView, up to four pinches in all; after that the moves go ahead
    // with the view as it is.
    if (!zoomedOut_ || (cam && cam->orthographic && cam->orthographicSize < kWideView && pinches_ < 4)) {
        schedulePinchOut();
        zoomedOut_ = true;
        ++pinches_;
        return;
    }
    planMove(*player);
}

// Returns whether the dialogue stage is visible, not whether a button was pressed.
bool LevelAutoplay::pressDialogue() {
    GameController* gc = findController();
    engine::SceneObject* stage = gc ? gc->view().dramaticDialogueController.get() : nullptr;
    if (!visible(stage)) return false;
    auto* host = stage->component<DramaticDialogueSystem>();
    InteractiveTextController* panel = host ? host->interactiveTextController.get() : nullptr;
    if (!panel) return true;
    if (visible(panel->nextButton.get())) {
        if (auto at = screenPositionOfUi(*panel->nextButton)) {
            scheduleTap(*at);
            // Gives the dialogue two idle updates to react before its buttons are looked at again.
            scheduleWait(2);
        }
        return true;
    }
    engine::SceneObject* buttons[] = {panel->mcButton1.get(), panel->mcButton2.get(), panel->mcButton3.get(),
                                      panel->mcButton4.get()};
    // answer counts from 1. If that button is hidden or the number is out of range, the loop below
    // takes the first visible one: answer 3 with only two buttons showing presses button 1.
    engine::SceneObject* pick =
        (answer >= 1 && answer <= 4 && visible(buttons[answer - 1])) ? buttons[answer - 1] : nullptr;
    for (auto* b : buttons)
        if (!pick && visible(b)) pick = b;
    if (pick)
        if (auto at = screenPositionOfUi(*pick)) {
            scheduleTap(*at);
            scheduleWait(2);
        }
    return true;
}

// Schedules a single move, so the board is compared again before the following one.
void LevelAutoplay::planMove(LevelPlayer& player) {
    const LevelState& board = player.session.state();
    if (!expected_ || board != *expected_ || next_ >= plan_.size()) {
        SearchResult plan = SolutionSearch::shortest(board);
        // Counts consecutive updates without a plan, since a successful plan resets it. The first
        // 120 are tolerated and the 121st fails the run.
        if (!plan.solvable || plan.moves.empty()) {
            // Solved already but the closing has not begun yet, or a board no move can solve.
            if (++planFailures_ > 120) fail(plan.error.empty() ? "no solution" : plan.error);
            return;
        }
        plan_ = std::move(plan.moves);
        next_ = 0;
    }
    planFailures_ = 0;
    const Move move = plan_[next_++];
    // board refers to the live state, so the move is tried on a copy. The next call compares the
    // live board with that copy, and a difference discards the rest of the plan.
    expected_ = board;
    expected_->apply(move);
    auto a = screenPositionOf(player, move.a);
    if (!a) {
        fail("a block of the solution is not on the board");
        return;
    }
    if (move.kind == Move::Kind::Turn) {
        scheduleTap(*a);
    } else {
        auto b = screenPositionOf(player, move.b);
        if (!b) {
            fail("a block of the solution is not on the board");
            return;
        }
        scheduleDrag(*a, *b);
    }
    // The wait follows the gesture in the queue, so the game has time to apply the move before the
    // board is compared with expected_.
    scheduleWait(settleFrames);
    // Counts moves scheduled, so one that did not land and was planned again counts too.
    ++movesPlayed_;
}

// Sends each step both as a touch and as a pointer event at the same spot, so listeners of either
// kind see the tap. It takes two frames, press then release.
void LevelAutoplay::scheduleTap(glm::vec2 at) {
    frames_.push_back({{Event::Kind::Touch, kFingerTap, engine::TouchPhase::Began, at, false},
                       {Event::Kind::Pointer, 0, engine::TouchPhase::Began, at, true}});
    frames_.push_back({{Event::Kind::Touch, kFingerTap, engine::TouchPhase::Ended, at, false},
                       {Event::Kind::Pointer, 0, engine::TouchPhase::Ended, at, false}});
}

void LevelAutoplay::scheduleDrag(glm::vec2 from, glm::vec2 to) {
    frames_.push_back({{Event::Kind::Touch, kFingerTap, engine::TouchPhase::Began, from, false},
                       {Event::Kind::Pointer, 0, engine::TouchPhase::Began, from, true}});
    // Slowly enough (under the pan's dead zone per frame would not matter: the swap input does
    // not listen to pans), in a dozen steps.
    const int steps = 12;
    // Starts at 1 because the press already marks from, and ends exactly on to. A 120 pixel drag
    // moves 10 pixels a frame. The cast matters: i / steps in integers would stay 0 until the last
    // step.
    for (int i = 1; i <= steps; ++i) {
        glm::vec2 p = glm::mix(from, to, static_cast<float>(i) / steps);
        frames_.push_back({{Event::Kind::Touch, kFingerTap, engine::TouchPhase::Moved, p, false},
                           {Event::Kind::Move, 0, engine::TouchPhase::Moved, p, false}});
    }
    frames_.push_back({{Event::Kind::Touch, kFingerTap, engine::TouchPhase::Ended, to, false},
                       {Event::Kind::Pointer, 0, engine::TouchPhase::Ended, to, false}});
}

void LevelAutoplay::schedulePinchOut() {
    // Two fingers around the middle of the screen close by 240 pixels: the view widens to its
    // largest size, which holds the whole board.
    const glm::vec2 c(static_cast<float>(engine::Screen::width()) * 0.5f,
                      static_cast<float>(engine::Screen::height()) * 0.5f);
    // Offsets of each finger from the centre: the gap goes from 520 to 280 pixels, all in the
    // single Moved frame.
    const glm::vec2 wide(260.0f, 0.0f), narrow(140.0f, 0.0f);
    frames_.push_back({{Event::Kind::Touch, kPinchA, engine::TouchPhase::Began, c - wide, false},
                       {Event::Kind::Touch, kPinchB, engine::TouchPhase::Began, c + wide, false}});
    frames_.push_back({{Event::Kind::Touch, kPinchA, engine::TouchPhase::Moved, c - narrow, false},
                       {Event::Kind::Touch, kPinchB, engine::TouchPhase::Moved, c + narrow, false}});
    frames_.push_back({{Event::Kind::Touch, kPinchA, engine::TouchPhase::Ended, c - narrow, false},
                       {Event::Kind::Touch, kPinchB, engine::TouchPhase::Ended, c + narrow, false}});
    scheduleWait(settleFrames);
}

void LevelAutoplay::scheduleWait(int frames) {
    for (int i = 0; i < frames; ++i) frames_.push_back({});
}

// failed_ is set before the callback and stops every later update, so onFailed is called at most
// once.
void LevelAutoplay::fail(const std::string& reason) {
    failed_ = true;
    engine::Log::error("Autoplay: " + reason);
    if (onFailed) onFailed(reason);
}

}  // namespace ferlow
