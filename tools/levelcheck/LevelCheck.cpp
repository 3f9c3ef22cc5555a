/*
 * Turns the text of one level into a JSON report. The text is parsed and set up as a board, the
 * board is asked whether it is already solved, and then, unless the options turn it off, a search
 * looks for the fewest moves. A parse or search failure returns at once with ok false and an
 * error, so the keys present show how far the check got.
 */
#include "tools/levelcheck/LevelCheck.hpp"

#include "game/puzzle/LevelFile.hpp"
#include "game/puzzle/LevelState.hpp"

namespace ferlow::levelcheck {
namespace {

nlohmann::ordered_json cells(const std::vector<LevelState::Cell>& route) {
    auto out = nlohmann::ordered_json::array();
    for (auto [x, y] : route) out.push_back({x, y});
    return out;
}

// The key tells the two kinds of place apart: a strip place needs only x, a grid place needs both
// coordinates.
nlohmann::ordered_json position(const Place& p) {
    nlohmann::ordered_json j;
    if (p.strip)
        j["strip"] = p.x;
    else
        j["grid"] = {p.x, p.y};
    return j;
}

nlohmann::ordered_json moveJson(const Move& m) {
    nlohmann::ordered_json j;
    if (m.kind == Move::Kind::Turn)
        j["tap"] = {m.a.x, m.a.y};
    else
        j["swap"] = {position(m.a), position(m.b)};
    return j;
}

}  // namespace

nlohmann::ordered_json check(std::string_view fileName, std::string_view text, const CheckOptions& options) {
    nlohmann::ordered_json out;
    out["file"] = std::string(fileName);
    auto loaded = LevelFile::parse(text);
    if (!loaded) {
        out["ok"] = false;
        out["error"] = loaded.error().message();
        return out;
    }
    const LevelFile& level = loaded.level();
    const LevelState board = LevelState::fromLevel(level);
    out["ok"] = true;
    out["rows"] = level.rows;
    out["cols"] = level.cols;
    out["par"] = level.par;
    out["gameType"] = gameTypeName(board.gameType());
    auto strip = nlohmann::ordered_json::array();
    for (const auto& c : level.strip) strip.push_back(elementTypeName(c.type));
    out["strip"] = strip;
    std::vector<LevelState::Cell> route;
    const bool solvedAsLoaded = board.solve(&route);
    out["solvedAsLoaded"] = solvedAsLoaded;
    out["routeAsLoaded"] = cells(route);
    // The strict checks sit below this return, so strict has no effect when solving is off.
    if (!options.solve) return out;

    const SearchResult found = SolutionSearch::shortest(board, options.limits);
    if (!found.solvable) {
        out["ok"] = false;
        out["error"] = found.error;
        return out;
    }
    out["minMoves"] = found.moves.size();
    out["minMovesExact"] = found.exact;
    auto moves = nlohmann::ordered_json::array();
    for (const auto& m : found.moves) moves.push_back(moveJson(m));
    out["solution"] = moves;
    out["route"] = cells(found.route);
    // At most one problem is reported, and being solved as loaded comes first. Par 5 against an
    // exact four-move solution gives "par 5 is not the minimum 4"; an inexact search says "best
    // found 4".
    if (options.strict) {
        std::string problem;
        if (solvedAsLoaded)
            problem = "the level is solved as loaded";
        else if (level.par != static_cast<int32_t>(found.moves.size()))
            problem = "par " + std::to_string(level.par) + " is not the " +
                      (found.exact ? "minimum " : "best found ") + std::to_string(found.moves.size());
        if (!problem.empty()) {
            out["ok"] = false;
            out["error"] = problem;
        }
    }
    return out;
}

}  // namespace ferlow::levelcheck
