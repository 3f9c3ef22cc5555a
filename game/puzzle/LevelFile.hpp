#pragma once
// The level file: a small text that gives the grid's size, the par, every cell's type and turn
// count and, for swap levels, the strip of spare blocks.
//
//   line 0      H, the number of rows
//   line 1      W, the number of columns
//   line 2      the par (expected number of moves)
//   lines 3..   the H rows, top row first: W cell tokens separated by one space or tab
//   line H+3    optional: "strip" (any letter case) followed by the strip's cell tokens
//
// A cell token is TYPE or TYPE:N, N right turns. The reader only reads: it builds no blocks and
// draws no random turns, so the game, the level checker and the fuzzer share it. Whatever the
// bytes, it returns either a level or the line and the reason it could not be read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/puzzle/PuzzleTypes.hpp"

namespace ferlow {

struct CellSpec {
    ElementType type = ElementType::VOID;
    int32_t turns = 0;  // as written; zero or less means no turn
    int32_t rightTurns() const { return turns > 0 ? turns : 0; }
    friend bool operator==(const CellSpec&, const CellSpec&) = default;
};

struct LevelFileError {
    int line = 0;  // counted from 1, as an editor shows it
    std::string reason;
    std::string message() const { return "line " + std::to_string(line) + ": " + reason; }
};

class LevelFileResult;

class LevelFile {
public:
    // Guards against absurd headers; the game's levels are a few cells wide.
    static constexpr int32_t kMaxSide = 4096;
    static constexpr int64_t kMaxCells = int64_t{1} << 22;

    int32_t rows = 0;
    int32_t cols = 0;
    int32_t par = 0;
    std::vector<CellSpec> cells;  // row by row, top row first
    bool hasStrip = false;
    std::vector<CellSpec> strip;  // left to right

    const CellSpec& cell(int x, int y) const {
        return cells[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)];
    }
    // A strip line makes a swap level; without one the level keeps the type it started with.
    GameType gameType(GameType initial = GameType::ROTOCLICK) const {
        return hasStrip ? GameType::SWAPPER : initial;
    }

    static LevelFileResult parse(std::string_view text);
    // Writes the level back in the file format (the strip line only when it has one).
    std::string toText() const;
};

class LevelFileResult {
public:
    LevelFileResult(LevelFile level) : level_(std::move(level)) {}
    LevelFileResult(LevelFileError error) : error_(std::move(error)) {}
    explicit operator bool() const { return level_.has_value(); }
    const LevelFile& level() const { return *level_; }
    LevelFile& level() { return *level_; }
    const LevelFileError& error() const { return error_; }

private:
    std::optional<LevelFile> level_;
    LevelFileError error_;
};

}  // namespace ferlow
