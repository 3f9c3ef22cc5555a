#pragma once
// The level catalogue: one row per level, in catalogue order (the 24 regular levels, then the
// bonus levels), and the fixed row of the tutorial level.
#include <span>
#include <string_view>

#include "game/puzzle/LevelId.hpp"
#include "game/puzzle/LevelKinds.hpp"

namespace ferlow {

struct LevelRow {
    LevelId id;
    std::string_view file;         // under "Levels/"
    std::string_view explanation;  // under "Explanations/"; empty: no explanation dialogue
    std::string_view info;         // under "Infos/"; empty: no info text
    std::string_view thing;        // a vehicle's name, "neon" (none) or empty (left as it is)
    CargoAction cargo;
    Weather weather;
    const LevelKind* kind;
    std::string_view decorativeScene;
};

namespace LevelCatalogue {

std::span<const LevelRow> rows();
const LevelRow& row(LevelId id);
// The tutorial level ("tutorial"): not a numbered level, so its id is a placeholder.
const LevelRow& tutorial();

}  // namespace LevelCatalogue

}  // namespace ferlow
