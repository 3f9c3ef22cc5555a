#pragma once
// Plays the level on screen through the real input path, as a person would: it presses the
// next button of each dialogue line as it shows (and the first answer of a choice), waits until
// the level is playable, pinches the view out once so the whole board is in sight, then taps or
// drags the blocks of a shortest solution at their screen positions, one move after the other,
// frame by frame. The developer entry `--autoplay` and the integration tests use it.
//
// Before every move the board is checked against what the plan expects: a move that did not land
// (a press that a gesture swallowed) has the solution planned again from the board as it stands,
// so it costs a move, never the run.
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/input/Input.hpp"
#include "game/puzzle/SolutionSearch.hpp"

namespace ferlow {

class GameController;
class LevelPlayer;

class LevelAutoplay : public engine::Component {
public:
    // Called once, when the result screen has opened and the result is saved.
    std::function<void()> onFinished;
    // Called when the level cannot be played (it failed to load, or no solution exists).
    std::function<void(const std::string& reason)> onFailed;
    // Frames to leave between two moves, so each one's effects settle first.
    int settleFrames = 4;
    // Presses the first answer of dialogue choices (which answer does not matter to a level).
    int answer = 1;
    // Off: only the dialogues are pressed through; the blocks are left to someone else.
    bool playMoves = true;
    // Shortens the dialogue host's polls and script pauses (a developer run need not read).
    bool quickDialogues = false;

    bool finished() const { return finished_; }
    int movesPlayed() const { return movesPlayed_; }

    void update() override;

    // Screen pixel position of the top of a block (nullopt when there is no such block).
    static std::optional<glm::vec2> screenPositionOf(const LevelPlayer& player, const Place& pos);
    // Screen position of a UI element's centre.
    static std::optional<glm::vec2> screenPositionOfUi(const engine::SceneObject& element);

private:
    struct Event {
        enum class Kind { Touch, Pointer, Move, Wait } kind = Kind::Wait;
        int finger = 0;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        glm::vec2 position{0.0f};
        bool down = false;
    };
    using Frame = std::vector<Event>;

    bool pressDialogue();
    void planMove(LevelPlayer& player);
    void scheduleTap(glm::vec2 at);
    void scheduleDrag(glm::vec2 from, glm::vec2 to);
    void schedulePinchOut();
    void scheduleWait(int frames);
    void fail(const std::string& reason);

    std::deque<Frame> frames_;
    bool zoomedOut_ = false;
    bool finished_ = false;
    bool failed_ = false;
    int movesPlayed_ = 0;
    int planFailures_ = 0;
    bool quickened_ = false;
    int pinches_ = 0;
    // The plan being played and the board it expects next; planned again only when the board
    // is not what the last move should have made of it.
    std::vector<Move> plan_;
    size_t next_ = 0;
    std::optional<LevelState> expected_;
};

}  // namespace ferlow
