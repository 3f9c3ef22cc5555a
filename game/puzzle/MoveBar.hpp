#pragma once
// The move bar of a level of par E: E + E/2 + 4 moves long. The stars over it and the rating of
// a play come from the moves still left on it: three stars (the top grade, 4) while at least
// E/2 + 2 are left, two stars (2) while at least 2 are left, one star (1) after that.
namespace ferlow {

class MoveBar {
public:
    explicit constexpr MoveBar(int par) : par_(par) {}

    constexpr int par() const { return par_; }
    constexpr int length() const { return par_ + par_ / 2 + 4; }
    // Moves left on the bar after this many; never below 0.
    constexpr int left(int moves) const { return moves >= length() ? 0 : length() - moves; }
    // Stars still lit: 3, 2 or 1.
    constexpr int stars(int moves) const {
        const int spare = left(moves);
        return spare < 2 ? 1 : spare < thirdStarAt() ? 2 : 3;
    }
    // The rating of a play that took this many moves: 1, 2 or the top grade 4 (never 3).
    constexpr int rating(int moves) const { return stars(moves) == 3 ? 4 : stars(moves); }
    // Where the stars stand on the bar, in moves from its empty end.
    static constexpr int secondStarAt() { return 2; }
    constexpr int thirdStarAt() const { return par_ / 2 + 2; }
    // The most moves that still keep all three stars.
    constexpr int threeStarMoves() const { return length() - thirdStarAt(); }

private:
    int par_;
};

}  // namespace ferlow
