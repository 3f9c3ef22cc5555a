#pragma once
// Which level is meant: a regular level (world and position 0-11) or a bonus level (world and
// index 0-1). Every rule that reads meaning into a level number lives here: its key in the star
// and score tables, its weight in the score, its row in the catalogue, the level before it, the
// bonus star threshold, the world's music and the analytics identifiers.
//
// Level numbers, as stored in the progress record and given on the command line: 0-11 the first
// world ("biometano"), 12-23 the second ("efficienza"), 100 and 101 the first world's bonus
// levels, 200 and 201 the second's.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/puzzle/BonusLevels.hpp"

namespace ferlow {

class LevelId {
public:
    static constexpr int WorldCount = 2;
    static constexpr int LevelsPerWorld = 12;
    static constexpr int BonusLevelsPerWorld = Constants::BonusLevelCountPerWorld;
    static constexpr int Count = WorldCount * (LevelsPerWorld + BonusLevelsPerWorld);

    static constexpr LevelId regular(int world, int position) { return {world, position, false}; }
    static constexpr LevelId bonus(int world, int index) { return {world, index, true}; }
    // The level a number names, or none for a number that names no level (-1 included).
    static std::optional<LevelId> fromNumber(int number);
    // Every level in catalogue order: the 24 regular levels, then the four bonus levels.
    static const std::array<LevelId, Count>& all();

    constexpr int world() const { return world_; }
    constexpr bool isBonus() const { return bonus_; }
    // 0-11 for a regular level, 0-1 for a bonus level.
    constexpr int position() const { return position_; }

    int number() const;
    // "_" + number: the key of the star and score tables.
    std::string key() const;
    // The row of the level catalogue (0-27: bonus levels follow the regular ones).
    int catalogueIndex() const;
    // "_" + catalogue index: the key the catalogue getters of the progress record take.
    std::string catalogueKey() const;
    // The level's weight in its score: the position for a regular level, 12 and 13 for the
    // bonus levels of either world.
    int weight() const;
    // The level whose stars open this one: the one before it in the numbering (11 before 12),
    // the world's last regular level before its first bonus level, the first bonus level
    // before the second; none before level 0.
    std::optional<LevelId> before() const;
    // The level that follows on the world's map: the next position, the first bonus level after
    // the twelfth, the second after the first; none after the world's last bonus level.
    std::optional<LevelId> next() const;
    // Stars the world must have before a bonus level opens (24, then 26); 0 for a regular level.
    int bonusStarThreshold() const;
    // How the player sees the level named: the catalogue key of its word (the world's short
    // name, or "level_special" for a bonus level) and its number within the world ("3", "B1").
    // Shown together, word first: "Biometano 3", "Efficienza 10", "Livello bonus B1".
    std::string_view nameKey() const;
    std::string shownNumber() const;
    // "biometano" or "efficienza": the world's music, and its section name in the menus.
    std::string_view worldName() const;
    // The progression event fields: "world" + world, "level" + weight.
    std::string analyticsWorldId() const;
    std::string analyticsLevelId() const;

    friend constexpr bool operator==(const LevelId&, const LevelId&) = default;

private:
    constexpr LevelId(int world, int position, bool bonus)
        : world_(world), position_(position), bonus_(bonus) {}

    int world_;
    int position_;
    bool bonus_;
};

}  // namespace ferlow
