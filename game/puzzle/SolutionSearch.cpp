#include "game/puzzle/SolutionSearch.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace ferlow {
using namespace connectors;

namespace {

constexpr int kInf = 1 << 29;
// Above this many misfits on one route its exact exchange count is not worked out; such a
// route costs at least half of them anyway, far beyond any level we ship.
constexpr int kMaxMisfits = 48;

constexpr Mask pairMask(int a, int b) {
    return static_cast<Mask>(bit(a) | bit(b));
}

// One cell of a route: where it is, which two sides the route uses, what it costs.
struct RouteStep {
    int cell;
    Mask need;
    int cost;
};

class Search {
public:
    Search(const LevelState& board, const SearchLimits& limits) : board_(board), limits_(limits) {
        w_ = board.width();
        h_ = board.height();
    }

    int64_t nodes = 0;
    bool aborted = false;

    int cells() const { return w_ * h_; }
    int cellIndex(int x, int y) const { return y * w_ + x; }
    int cx(int cell) const { return cell % w_; }
    int cy(int cell) const { return cell / w_; }
    const LevelState::Block& slot(int cell) const { return board_.at(cx(cell), cy(cell)); }
    int neighbour(int cell, int dir) const {
        int x = cx(cell) + dx[dir], y = cy(cell) + dy[dir];
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
        return cellIndex(x, y);
    }
    bool tick() {
        if (++nodes > limits_.maxNodes) aborted = true;
        return !aborted;
    }

    // Minimum cost from "entered cell through side" to an END, over walks (cells may repeat):
    // a lower bound for simple routes. cost(cell, need) is the price of opening two sides.
    template <class Cost>
    std::vector<int> distancesToEnd(Cost cost) const {
        std::vector<int> dist(static_cast<size_t>(cells()) * 4, kInf);
        std::vector<std::vector<int>> buckets(1);
        auto push = [&](int state, int d) {
            if (d >= static_cast<int>(buckets.size())) buckets.resize(static_cast<size_t>(d) + 1);
            buckets[static_cast<size_t>(d)].push_back(state);
        };
        for (int c = 0; c < cells(); ++c)
            if (slot(c).type == ElementType::END)
                for (int s = 0; s < 4; ++s)
                    if (has(slot(c).mask, s)) {
                        dist[static_cast<size_t>(c) * 4 + static_cast<size_t>(s)] = 0;
                        push(c * 4 + s, 0);
                    }
        for (size_t d = 0; d < buckets.size(); ++d) {
            for (size_t k = 0; k < buckets[d].size(); ++k) {
                const int state = buckets[d][k];
                if (dist[static_cast<size_t>(state)] != static_cast<int>(d)) continue;
                const int n = state / 4, entered = state % 4;
                const int c = neighbour(n, entered);  // the cell the walk came from
                if (c < 0 || slot(c).type == ElementType::END) continue;
                const int exit = opposite(entered);
                for (int s = 0; s < 4; ++s) {
                    if (s == exit) continue;
                    const int wgt = cost(c, pairMask(s, exit));
                    if (wgt >= kInf) continue;
                    const int nd = static_cast<int>(d) + wgt;
                    int& slotDist = dist[static_cast<size_t>(c) * 4 + static_cast<size_t>(s)];
                    if (nd < slotDist) {
                        slotDist = nd;
                        push(c * 4 + s, nd);
                    }
                }
            }
        }
        return dist;
    }

    // Depth-first over simple routes from every START, children cheapest first. keep(lower bound
    // of the whole route) prunes; found(route, total) sees each complete route that passed.
    template <class Cost, class Keep, class Found>
    void enumerateRoutes(Cost cost, const std::vector<int>& dist, Keep keep, Found found) {
        struct Frame {
            int cell, entered, g;
            std::array<std::pair<int, int>, 3> children;  // (exit side, cost)
            int count = 0, next = 0;
        };
        std::vector<char> onRoute(static_cast<size_t>(cells()), 0);
        std::vector<Frame> stack;
        std::vector<RouteStep> route;
        auto distAt = [&](int c, int s) { return dist[static_cast<size_t>(c) * 4 + static_cast<size_t>(s)]; };

        // Opens a frame for entering cell through side at route cost g; false when it ends there.
        auto enter = [&](int cell, int entered, int g) {
            const LevelState::Block& s = slot(cell);
            if (s.type == ElementType::END) {
                if (has(s.mask, entered)) found(route, g);
                return;
            }
            Frame f{cell, entered, g, {}, 0, 0};
            for (int exit = 0; exit < 4; ++exit) {
                if (exit == entered) continue;
                const int n = neighbour(cell, exit);
                if (n < 0 || onRoute[static_cast<size_t>(n)]) continue;
                const int wgt = cost(cell, pairMask(entered, exit));
                if (wgt >= kInf) continue;
                const int lb = g + wgt + distAt(n, opposite(exit));
                if (lb >= kInf || !keep(lb)) continue;
                f.children[static_cast<size_t>(f.count++)] = {exit, wgt};
            }
            // Cheapest completion first (at most three children: a small insertion sort).
            auto estimate = [&](std::pair<int, int> c) {
                return c.second + distAt(neighbour(cell, c.first), opposite(c.first));
            };
            for (int i = 1; i < f.count; ++i)
                for (int j = i; j > 0 && estimate(f.children[static_cast<size_t>(j)]) <
                                             estimate(f.children[static_cast<size_t>(j - 1)]);
                     --j)
                    std::swap(f.children[static_cast<size_t>(j)], f.children[static_cast<size_t>(j - 1)]);
            onRoute[static_cast<size_t>(cell)] = 1;
            stack.push_back(f);
        };

        for (int c = 0; c < cells() && !aborted; ++c) {
            if (slot(c).type != ElementType::START) continue;
            onRoute[static_cast<size_t>(c)] = 1;
            for (int exit = 0; exit < 4 && !aborted; ++exit) {
                if (!has(slot(c).mask, exit)) continue;
                const int n = neighbour(c, exit);
                if (n < 0 || onRoute[static_cast<size_t>(n)]) continue;
                if (distAt(n, opposite(exit)) >= kInf || !keep(distAt(n, opposite(exit)))) continue;
                enter(n, opposite(exit), 0);
                while (!stack.empty() && tick()) {
                    Frame& f = stack.back();
                    if (f.next == f.count) {
                        onRoute[static_cast<size_t>(f.cell)] = 0;
                        stack.pop_back();
                        if (!route.empty() && !stack.empty()) route.pop_back();
                        continue;
                    }
                    auto [exitSide, wgt] = f.children[static_cast<size_t>(f.next++)];
                    const int n2 = neighbour(f.cell, exitSide);
                    // The bound may have tightened since the frame was opened.
                    if (onRoute[static_cast<size_t>(n2)] || !keep(f.g + wgt + distAt(n2, opposite(exitSide))))
                        continue;
                    const int cell = f.cell, g = f.g;
                    route.push_back({cell, pairMask(f.entered, exitSide), wgt});
                    const size_t depth = stack.size();
                    enter(n2, opposite(exitSide), g + wgt);
                    if (stack.size() == depth) route.pop_back();  // ended at an END or a dead end
                }
                stack.clear();
                route.clear();
                std::fill(onRoute.begin(), onRoute.end(), 0);
                onRoute[static_cast<size_t>(c)] = 1;
            }
            onRoute[static_cast<size_t>(c)] = 0;
        }
    }

    const LevelState& board_;
    SearchLimits limits_;
    int w_ = 0, h_ = 0;
};

// ----- taps ------------------------------------------------------------------------------

int turnsToOpen(const LevelState::Block& s, Mask need) {
    if (!isMovable(s.type)) return covers(s.mask, need) ? 0 : kInf;
    Mask m = s.mask;
    for (int k = 0; k < 4; ++k, m = rotateRight(m))
        if (covers(m, need)) return k;
    return kInf;
}

std::optional<std::vector<Move>> tapSolution(Search& search, bool& exact) {
    auto cost = [&](int cell, Mask need) { return turnsToOpen(search.slot(cell), need); };
    const std::vector<int> dist = search.distancesToEnd(cost);
    int best = kInf;
    std::vector<RouteStep> bestRoute;
    search.enumerateRoutes(
        cost, dist, [&](int lb) { return lb < best; },
        [&](const std::vector<RouteStep>& route, int g) {
            if (g < best) {
                best = g;
                bestRoute = route;
            }
        });
    exact = !search.aborted;
    if (best >= kInf) return std::nullopt;
    std::vector<Move> moves;
    for (const auto& step : bestRoute)
        for (int k = 0; k < step.cost; ++k)
            moves.push_back(Move::turn(search.cx(step.cell), search.cy(step.cell)));
    return moves;
}

// ----- swaps -----------------------------------------------------------------------------

// Every block the player can drag: movable grid blocks, then movable strip blocks.
struct Positions {
    std::vector<Place> where;
    std::vector<Mask> mask;
    std::vector<int> ofCell;  // grid cell -> position, or -1
};

Positions collectPositions(const LevelState& board) {
    Positions p;
    p.ofCell.assign(static_cast<size_t>(board.width()) * static_cast<size_t>(board.height()), -1);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            if (isMovable(board.type(x, y))) {
                p.ofCell[static_cast<size_t>(y * board.width() + x)] = static_cast<int>(p.where.size());
                p.where.push_back({false, x, y});
                p.mask.push_back(board.mask(x, y));
            }
    for (size_t i = 0; i < board.strip().size(); ++i)
        if (isMovable(board.strip()[i].type)) {
            p.where.push_back({true, static_cast<int>(i), 0});
            p.mask.push_back(board.strip()[i].mask);
        }
    return p;
}

// The fewest exchanges that give every cell of one route a fitting block, and those exchanges.
//
// Each route cell that gets a new block has a supplier: a block off the route (the pool) or the
// block of another route cell, which then needs a new one itself. Suppliers form chains that
// end in the pool and rings of route cells. A chain of k cells takes k exchanges, a ring of k
// cells k - 1, so the cost is the cells supplied minus the rings. Blocks off the route with the
// same sides are interchangeable, so the pool is counted by sides.
class RouteExchange {
public:
    RouteExchange(Search& search, const Positions& positions, const std::vector<RouteStep>& route)
        : search_(search), positions_(positions) {
        std::vector<char> onRoute(positions.where.size(), 0);
        for (const auto& step : route) {
            const int p = positions.ofCell[static_cast<size_t>(step.cell)];
            onRoute[static_cast<size_t>(p)] = 1;
            pos_.push_back(p);
            need_.push_back(step.need);
            mask_.push_back(positions.mask[static_cast<size_t>(p)]);
            if (!covers(mask_.back(), step.need)) ++misfits_;
        }
        for (size_t p = 0; p < positions.where.size(); ++p)
            if (!onRoute[p]) {
                ++pool_[positions.mask[p]];
                poolPositions_[positions.mask[p]].push_back(static_cast<int>(p));
            }
        supplier_.assign(pos_.size(), kUnsupplied);
        used_.assign(pos_.size(), 0);
    }

    int misfits() const { return misfits_; }

    // The cost if it is below limit; the plan is kept for exchanges().
    std::optional<int> solve(int limit) {
        bestCost_ = limit;
        found_ = false;
        if (misfits_ > kMaxMisfits) return std::nullopt;
        top(0);
        if (!found_) return std::nullopt;
        return bestCost_;
    }

    // The plan as exchanges of positions, each putting a block into its final place.
    std::vector<std::pair<int, int>> exchanges() const {
        const size_t n = pos_.size();
        std::array<size_t, 16> taken{};
        std::vector<int> dest(positions_.where.size(), -1);
        std::vector<int> poolOf(n, -1);  // the pool position feeding a cell
        for (size_t i = 0; i < n; ++i) {
            const int s = bestSupplier_[i];
            if (s == kUnsupplied) continue;
            if (s >= kPool) {
                const auto m = static_cast<size_t>(s - kPool);
                poolOf[i] = poolPositions_[m][taken[m]++];
                dest[static_cast<size_t>(poolOf[i])] = pos_[i];
            } else {
                dest[static_cast<size_t>(pos_[static_cast<size_t>(s)])] = pos_[i];
            }
        }
        // A supplied cell whose own block feeds nobody heads a chain; its block goes to the pool
        // position at the chain's far end, closing the ring.
        for (size_t i = 0; i < n; ++i) {
            if (bestSupplier_[i] == kUnsupplied || bestUsed_[i]) continue;
            size_t k = i;
            while (bestSupplier_[k] < kPool) k = static_cast<size_t>(bestSupplier_[k]);
            dest[static_cast<size_t>(pos_[i])] = poolOf[k];
        }
        std::vector<std::pair<int, int>> out;
        std::vector<char> done(dest.size(), 0);
        auto isPool = [&](int p) { return std::find(pos_.begin(), pos_.end(), p) == pos_.end(); };
        // Rings through the pool turn about their pool position; the others about any cell.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t p = 0; p < dest.size(); ++p) {
                if (done[p] || dest[p] < 0 || (pass == 0 && !isPool(static_cast<int>(p)))) continue;
                const int pivot = static_cast<int>(p);
                done[p] = 1;
                for (int q = dest[p]; q != pivot; q = dest[static_cast<size_t>(q)]) {
                    done[static_cast<size_t>(q)] = 1;
                    out.emplace_back(pivot, q);
                }
            }
        return out;
    }

private:
    static constexpr int kUnsupplied = -1;
    static constexpr int kPool = 1 << 20;  // kPool + sides: a block of those sides from the pool

    int unsuppliedMisfits(size_t except) const {
        int u = 0;
        for (size_t i = 0; i < pos_.size(); ++i)
            if (i != except && supplier_[i] == kUnsupplied && !covers(mask_[i], need_[i])) ++u;
        return u;
    }

    void record(int cost) {
        if (found_ && cost >= bestCost_) return;
        if (!found_ && cost > bestCost_) return;
        found_ = true;
        bestCost_ = cost;
        bestSupplier_ = supplier_;
        bestUsed_ = used_;
    }
    bool beaten(int lowerBound) const { return found_ ? lowerBound >= bestCost_ : lowerBound > bestCost_; }

    void top(int cost) {
        if (!search_.tick()) return;
        size_t first = pos_.size();
        for (size_t i = 0; i < pos_.size(); ++i)
            if (supplier_[i] == kUnsupplied && !covers(mask_[i], need_[i])) {
                first = i;
                break;
            }
        if (first == pos_.size()) {
            record(cost);
            return;
        }
        if (beaten(cost + (unsuppliedMisfits(pos_.size()) + 1) / 2)) return;
        chain(first, first, cost);
    }

    void chain(size_t head, size_t cur, int cost) {
        if (!search_.tick()) return;
        if (beaten(cost + (unsuppliedMisfits(cur) + 1) / 2)) return;
        for (int m = 0; m < 16; ++m) {
            if (pool_[static_cast<size_t>(m)] == 0 || !covers(static_cast<Mask>(m), need_[cur])) continue;
            --pool_[static_cast<size_t>(m)];
            supplier_[cur] = kPool + m;
            top(cost + 1);
            supplier_[cur] = kUnsupplied;
            ++pool_[static_cast<size_t>(m)];
        }
        for (size_t j = 0; j < pos_.size(); ++j) {
            if (j == cur || used_[j] || !covers(mask_[j], need_[cur])) continue;
            used_[j] = 1;
            supplier_[cur] = static_cast<int>(j);
            if (j == head)
                top(cost);  // the ring closes: k cells for k - 1 exchanges
            else if (supplier_[j] != kUnsupplied)
                top(cost + 1);  // joins a chain that already ends in the pool
            else
                chain(head, j, cost + 1);  // j gave its block away and needs one too
            supplier_[cur] = kUnsupplied;
            used_[j] = 0;
        }
    }

    Search& search_;
    const Positions& positions_;
    std::vector<int> pos_;
    std::vector<Mask> need_, mask_;
    int misfits_ = 0;
    std::array<int, 16> pool_{};
    std::array<std::vector<int>, 16> poolPositions_;
    std::vector<int> supplier_;
    std::vector<char> used_;
    int bestCost_ = 0;
    bool found_ = false;
    std::vector<int> bestSupplier_;
    std::vector<char> bestUsed_;
};

std::optional<std::vector<Move>> swapSolution(Search& search, bool& exact) {
    const Positions positions = collectPositions(search.board_);
    std::array<int, 16> supply{};  // blocks that open at least these sides
    for (Mask m : positions.mask)
        for (int need = 0; need < 16; ++need)
            if (covers(m, static_cast<Mask>(need))) ++supply[static_cast<size_t>(need)];
    auto misfit = [&](int cell, Mask need) {
        const LevelState::Block& s = search.slot(cell);
        if (covers(s.mask, need)) return 0;
        if (!isMovable(s.type) || supply[need] == 0) return kInf;
        return 1;
    };
    const std::vector<int> dist = search.distancesToEnd(misfit);
    int best = kInf;
    std::vector<std::pair<int, int>> plan;
    bool skipped = false;
    search.enumerateRoutes(
        misfit, dist, [&](int lb) { return best >= kInf || (lb + 1) / 2 < best; },
        [&](const std::vector<RouteStep>& route, int) {
            RouteExchange exchange(search, positions, route);
            if (exchange.misfits() > kMaxMisfits) {
                skipped = true;
                return;
            }
            auto cost = exchange.solve(best >= kInf ? kInf - 1 : best - 1);
            if (cost && *cost < best) {
                best = *cost;
                plan = exchange.exchanges();
            }
        });
    exact = !search.aborted && !skipped;
    if (best >= kInf) return std::nullopt;
    std::vector<Move> moves;
    for (auto [a, b] : plan)
        moves.push_back(
            Move::exchange(positions.where[static_cast<size_t>(a)], positions.where[static_cast<size_t>(b)]));
    return moves;
}

}  // namespace

SearchResult SolutionSearch::shortest(const LevelState& board, const SearchLimits& limits) {
    SearchResult result;
    if (board.solve(&result.route)) {
        result.solvable = true;
        result.exact = true;
        return result;
    }
    Search search(board, limits);
    bool exact = false;
    auto moves =
        board.gameType() == GameType::SWAPPER ? swapSolution(search, exact) : tapSolution(search, exact);
    result.nodes = search.nodes;
    if (!moves) {
        result.error = search.aborted ? "no solution found within the search budget"
                                      : "no sequence of moves connects a START to an END";
        return result;
    }
    // Play the moves as the game would: it stops at the first move after which the solver
    // finds a route.
    LevelState played = board;
    for (size_t i = 0; i < moves->size(); ++i) {
        if (!played.apply((*moves)[i])) {
            result.error = "internal error: the search proposed a move the player cannot make";
            return result;
        }
        if (played.solve(&result.route)) {
            moves->resize(i + 1);
            result.solvable = true;
            result.exact = exact;
            result.moves = std::move(*moves);
            return result;
        }
    }
    result.error = "internal error: the moves found leave the level unsolved";
    return result;
}

}  // namespace ferlow
