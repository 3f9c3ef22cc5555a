#pragma once
// The level checker's report: one JSON object per level file.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/puzzle/SolutionSearch.hpp"

namespace ferlow::levelcheck {

struct CheckOptions {
    bool solve = true;
    // Also fails a level that is solved as loaded, or whose par is not the fewest moves found.
    bool strict = false;
    SearchLimits limits;
};

// The report of one file's text; ok tells whether it passed.
nlohmann::ordered_json check(std::string_view fileName, std::string_view text, const CheckOptions& options);

}  // namespace ferlow::levelcheck
