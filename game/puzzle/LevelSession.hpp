#pragma once
// One level while it is played, as a value: the state, the moves counted, the move that can
// still be taken back, the clock and whether the route has been found. The level screen plays
// every move through one (LevelPlayer), and so do the autoplay and the keyboard cursor, which
// drive the level screen's move input; the rules' tests play it directly.
//
//     LevelSession session(LevelState::fromLevel(level));
//     session.startTimer();
//     session.play(Move::turn(2, 1));   // counted, undoable, checked for a route
//     session.tick(0.5f);               // the clock runs while playing
//     session.undo();                   // the turn the other way; one move less
#include <cstdint>
#include <optional>

#include "game/puzzle/LevelState.hpp"

namespace ferlow {

class LevelSession {
public:
    LevelSession() = default;
    explicit LevelSession(LevelState start) : state_(std::move(start)) {}

    // Moves counted since the level was loaded (an undo takes one off).
    int32_t userMoves = 0;
    // Seconds of play: it grows only while playing.
    float timer = 0.0f;
    // From startTimer until the route is found.
    bool isPlaying = false;
    // The last move while it can still be taken back.
    std::optional<Move> undoableMove;

    // The puzzle as it stands, changed only by play and undo.
    const LevelState& state() const { return state_; }
    // Whether a move has completed the route; it stays so (the level is over).
    bool solved() const { return solved_; }

    // The clock starts from zero.
    void startTimer() {
        timer = 0.0f;
        isPlaying = true;
    }
    void tick(float seconds) {
        if (isPlaying) timer += seconds;
    }
    // Plays a move the player makes: counted, remembered for undo, and the route checked (a
    // completing move stops the clock at once). A move the player cannot make (a block that
    // does not move, a place off the board) changes and counts nothing: false.
    bool play(const Move& move) {
        if (!state_.apply(move)) return false;
        ++userMoves;
        undoableMove = move;
        checkRoute();
        return true;
    }
    // Takes the last move back, once: the turn the other way, the same exchange again; one move
    // less is counted. Returns the move that was played back, none when there is nothing to undo.
    std::optional<Move> undo() {
        if (!undoableMove) return std::nullopt;
        const Move back = undoableMove->inverse();
        undoableMove.reset();
        --userMoves;
        const bool applied = state_.apply(back);
        checkRoute();
        return applied ? std::optional<Move>(back) : std::nullopt;
    }

private:
    void checkRoute() {
        if (solved_ || !state_.solve()) return;
        solved_ = true;
        isPlaying = false;
    }

    LevelState state_;
    bool solved_ = false;
};

}  // namespace ferlow
