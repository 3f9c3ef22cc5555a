// The shortest-solution search against a breadth-first search over every reachable grid, on
// many small random levels; and the search's answers on the hand-made cases that trip up a
// plain shortest path.
#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>
#include <set>

#include "game/puzzle/LevelFile.hpp"
#include "game/puzzle/LevelState.hpp"
#include "game/puzzle/SolutionSearch.hpp"

namespace ferlow {
namespace {

LevelState boardOf(const std::string& text) {
    auto loaded = LevelFile::parse(text);
    EXPECT_TRUE(loaded) << loaded.error().message();
    return LevelState::fromLevel(loaded.level());
}

// Every move the player can make on the board.
std::vector<Move> allMoves(const LevelState& b) {
    std::vector<Place> movable;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (connectors::isMovable(b.type(x, y))) movable.push_back({false, x, y});
    std::vector<Move> moves;
    if (b.gameType() == GameType::ROTOCLICK) {
        for (auto p : movable) moves.push_back(Move::turn(p.x, p.y));
        return moves;
    }
    for (size_t i = 0; i < b.strip().size(); ++i)
        if (connectors::isMovable(b.strip()[i].type)) movable.push_back({true, static_cast<int>(i), 0});
    for (size_t i = 0; i < movable.size(); ++i)
        for (size_t j = i + 1; j < movable.size(); ++j)
            moves.push_back(Move::exchange(movable[i], movable[j]));
    return moves;
}

std::vector<uint8_t> key(const LevelState& b) {
    std::vector<uint8_t> k;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            k.push_back(static_cast<uint8_t>(b.mask(x, y) | (static_cast<int>(b.type(x, y)) << 4)));
    return k;  // the strip never matters for solving, only what sits in the grid
}

// The fewest moves by breadth-first search over grids; -1 when no grid reachable is solved.
int bruteForce(const LevelState& start) {
    if (start.solve()) return 0;
    std::set<std::vector<uint8_t>> seen{key(start)};
    std::queue<std::pair<LevelState, int>> open;
    open.push({start, 0});
    const auto moves = allMoves(start);
    while (!open.empty()) {
        auto [board, depth] = open.front();
        open.pop();
        for (const auto& m : moves) {
            LevelState next = board;
            EXPECT_TRUE(next.apply(m));
            if (next.solve()) return depth + 1;
            if (seen.insert(key(next)).second) open.push({next, depth + 1});
        }
    }
    return -1;
}

// A small random level with a route planted in it and then scrambled: random turns for a tap
// level, a random shuffle of the movable blocks (strip included) for a swap level. Other cells
// are random blocks, obstacles and empty cells, so other routes may well be cheaper.
std::string randomLevel(std::mt19937& rng, bool swap) {
    using namespace connectors;
    std::uniform_int_distribution<int> turn(0, 3), pick(0, 99);
    const int rows = 3, cols = 2 + pick(rng) % 3;
    struct Cell {
        ElementType type;
        Mask mask;
    };
    std::vector<Cell> cells(static_cast<size_t>(rows * cols), {ElementType::VOID, 0});
    auto at = [&](int x, int y) -> Cell& { return cells[static_cast<size_t>(y * cols + x)]; };
    // A self-avoiding random walk of at least two steps from a random cell.
    std::vector<std::pair<int, int>> path;
    for (int attempt = 0; path.size() < 3; ++attempt) {
        path = {{pick(rng) % cols, pick(rng) % rows}};
        for (int len = 2 + pick(rng) % 5; static_cast<int>(path.size()) < len;) {
            auto [x, y] = path.back();
            std::vector<std::pair<int, int>> next;
            for (int d = 0; d < 4; ++d) {
                std::pair<int, int> n{x + dx[d], y + dy[d]};
                if (n.first < 0 || n.second < 0 || n.first >= cols || n.second >= rows) continue;
                if (std::find(path.begin(), path.end(), n) == path.end()) next.push_back(n);
            }
            if (next.empty()) break;
            path.push_back(next[static_cast<size_t>(pick(rng)) % next.size()]);
        }
    }
    auto sideTowards = [](std::pair<int, int> a, std::pair<int, int> b) {
        for (int d = 0; d < 4; ++d)
            if (a.first + dx[d] == b.first && a.second + dy[d] == b.second) return d;
        return 0;
    };
    for (size_t i = 0; i < path.size(); ++i) {
        Mask need = 0;
        if (i > 0) need |= bit(sideTowards(path[i], path[i - 1]));
        if (i + 1 < path.size()) need |= bit(sideTowards(path[i], path[i + 1]));
        ElementType type = i == 0                 ? ElementType::START
                           : i + 1 == path.size() ? ElementType::END
                                                  : ElementType::VOID;
        if (type == ElementType::VOID) {
            const bool straight = need == (UpBit | DownBit) || need == (LeftBit | RightBit);
            int p = pick(rng);
            type = p < 15     ? ElementType::CROSS
                   : p < 45   ? ElementType::T_JUNCTION
                   : straight ? ElementType::STRAIGHT
                              : ElementType::CURVE;
        }
        Mask m = shapeAtZero(type);
        while (!covers(m, need)) m = rotateRight(m);
        at(path[i].first, path[i].second) = {type, m};
    }
    for (auto& c : cells)
        if (c.type == ElementType::VOID) {
            int p = pick(rng);
            c.type = p < 25   ? ElementType::CURVE
                     : p < 45 ? ElementType::STRAIGHT
                     : p < 55 ? ElementType::T_JUNCTION
                     : p < 80 ? ElementType::BLOCK
                              : ElementType::VOID;
            c.mask = rotateRightTimes(shapeAtZero(c.type), turn(rng));
        }
    std::vector<Cell> strip;
    if (swap)
        for (int i = pick(rng) % 3; i > 0; --i) {
            ElementType t = pick(rng) % 2 ? ElementType::CURVE : ElementType::STRAIGHT;
            strip.push_back({t, rotateRightTimes(shapeAtZero(t), turn(rng))});
        }
    // Scramble.
    std::vector<Cell*> movable;
    for (auto& c : cells)
        if (isMovable(c.type)) movable.push_back(&c);
    for (auto& c : strip) movable.push_back(&c);
    if (swap) {
        for (size_t i = movable.size(); i > 1; --i)
            std::swap(*movable[i - 1], *movable[static_cast<size_t>(pick(rng)) % i]);
    } else {
        for (auto* c : movable) c->mask = rotateRightTimes(c->mask, turn(rng));
    }
    // Written as turns from each type's shape at _0.
    auto token = [&](const Cell& c) {
        Mask m = shapeAtZero(c.type);
        int k = 0;
        while (m != c.mask && k < 4) m = rotateRight(m), ++k;
        return elementTypeName(c.type) + ":" + std::to_string(k);
    };
    std::string text = std::to_string(rows) + "\n" + std::to_string(cols) + "\n0\n";
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) text += (x ? " " : "") + token(at(x, y));
        text += "\n";
    }
    if (swap) {
        text += "strip";
        for (const auto& c : strip) text += " " + token(c);
        text += "\n";
    }
    return text;
}

TEST(SolutionSearch, MatchesBreadthFirstSearchOnRandomLevels) {
    std::mt19937 rng(20240611);
    int solvedCases = 0;
    for (int round = 0; round < 600; ++round) {
        const bool swap = round % 2 == 1;
        const std::string text = randomLevel(rng, swap);
        const LevelState board = boardOf(text);
        // Keep the breadth-first search small: few movable blocks.
        if (allMoves(board).size() > (swap ? 21u : 7u)) continue;
        const int expected = bruteForce(board);
        const SearchResult found = SolutionSearch::shortest(board);
        ASSERT_EQ(found.solvable, expected >= 0) << text;
        if (expected < 0) continue;
        ++solvedCases;
        EXPECT_TRUE(found.exact) << text;
        EXPECT_EQ(static_cast<int>(found.moves.size()), expected) << text;
        LevelState played = board;
        for (const auto& m : found.moves) ASSERT_TRUE(played.apply(m));
        std::vector<LevelState::Cell> route;
        EXPECT_TRUE(played.solve(&route)) << text;
        EXPECT_EQ(route, found.route);
    }
    EXPECT_GT(solvedCases, 150);  // the generator must produce enough solvable levels to mean something
}

TEST(SolutionSearch, HandMadeCases) {
    struct Case {
        const char* name;
        std::string text;
        int moves;  // -1: cannot be solved
        std::vector<LevelState::Cell> route;
    };
    const Case cases[] = {
        // The cheapest walk enters the straight at (1, 1) across and again downwards into the
        // END below it, which one straight cannot do. The real minimum turns two curves towards
        // the other END: three taps.
        {"a walk that crosses a straight twice",
         "3\n4\n0\nBLOCK CURVE:3 CURVE:2 BLOCK\nSTART STRAIGHT:1 CURVE:1 BLOCK\nBLOCK END:3 CURVE:2 END\n",
         3,
         {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}},
        {"only through a straight twice",
         "3\n4\n0\nBLOCK CURVE:3 CURVE:2 BLOCK\nSTART STRAIGHT:1 CURVE:1 BLOCK\nBLOCK END:3 BLOCK BLOCK\n",
         -1,
         {}},
        // The two curves each fit the other's cell: one exchange, though the strip offers both.
        {"two misfits that fit each other",
         "2\n2\n0\nSTART CURVE:1\nEND:2 CURVE:2\nstrip CURVE:2 CURVE:1\n",
         1,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"the piece is in the strip",
         "1\n3\n0\nSTART CURVE END\nstrip STRAIGHT:1\n",
         1,
         {{0, 0}, {1, 0}, {2, 0}}},
        {"fixed blocks never move", "1\n3\n0\nSTART VOID END\nstrip STRAIGHT:1\n", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchResult found = SolutionSearch::shortest(boardOf(c.text));
        ASSERT_EQ(found.solvable, c.moves >= 0) << found.error;
        EXPECT_EQ(bruteForce(boardOf(c.text)), c.moves);
        if (c.moves < 0) continue;
        EXPECT_TRUE(found.exact);
        EXPECT_EQ(static_cast<int>(found.moves.size()), c.moves);
        EXPECT_EQ(found.route, c.route);
    }
}

}  // namespace
}  // namespace ferlow
