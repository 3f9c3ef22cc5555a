#pragma once
// The player's progress record, and the level catalogue read by key.
//
// The saved fields come first, in the order they are written (the saved format is
// GameStateJson's). The two per-level tables travel in packed strings: beforeWrite packs them,
// afterLoad unpacks them. The catalogue getters take "_" + catalogue index (0-27, bonus levels
// 24-27; LevelId::catalogueIndex) or "tutorial"; the rows themselves are LevelCatalogue's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/puzzle/LevelId.hpp"
#include "game/puzzle/LevelTable.hpp"
#include "game/puzzle/Player.hpp"

namespace ferlow {

struct LevelRow;

class GameState {
public:
    GameState() = default;

    bool forcedBootToLevelZero = false;
    bool tutorialWelcomeSeen = false;
    bool tutorialWorld0Seen = false;
    bool tutorialWorld1Seen = false;
    bool tutorialGameRoadsSeen = false;
    bool tutorialGamePipesSeen = false;
    bool tutorialGameNeonSeen = false;
    bool NicknameTutorialSeen = false;
    bool RankingsButtonTutorialSeen = false;
    bool RankingsPageTutorialSeen = false;
    bool epilogueBiometanoSeen = false;
    bool epilogueEfficienzaSeen = false;
    bool korvelInfoSeen = false;
    bool soundActive = true;
    bool musicActive = true;
    bool notificationsActive = true;
    bool IsRegistered = false;
    // Stars per level key ("_" + level number): absent = never won (a bonus level: not yet
    // announced), 0 = announced, 1, 2 or 4 = best rating.
    LevelTable levelStars;
    std::optional<std::string> s_levelStars;  // none until packed or loaded
    // Score of the last won play per level key.
    LevelTable levelScores;
    std::optional<std::string> s_levelScores;
    int32_t menuOpenDirectSection = -1;
    int32_t currentPlayLevel = -1;
    // The player record. A fresh record has none yet, which reads as empty strings and score 0;
    // the persistence manager gives it the device identifier.
    ferlow::Player Player;

    // --- progress -------------------------------------------------------------------------
    bool getLevelLockStatus(std::string_view levelID) const;  // true: no star entry
    int getLevelStars(std::string_view levelID) const;
    void setLevelStars(const std::string& levelID, int stars);
    int GetWorldStarCount(int world) const;
    // A regular level is open when it is its world's first or the level before it has a star; a
    // bonus level when, besides, its world has the stars of its threshold.
    bool IsLevelOpen(LevelId level) const;
    // The level being played, or none (currentPlayLevel is -1 or names no level).
    std::optional<LevelId> currentLevel() const;
    int GetTotalStarCount() const;
    bool IsNewPlayer() const { return levelStars.empty(); }
    int GetLevelScore(std::string_view levelId) const;
    bool HasLevelScore(std::string_view levelId) const { return levelScores.contains(levelId); }
    // Scores currentPlayLevel from its stored stars and the seconds taken, and sums the
    // player's total.
    void SetLevelScores(float seconds);
    int GetBonusLevelThreshold(int levelId) const;

    void beforeWrite();
    void afterLoad();

    // Packs a table as key:value pairs joined by commas, in table order.
    static std::string pack(const LevelTable& table);
    // The reverse; a broken piece is skipped with an error line, a repeated key keeps the last
    // value.
    static void unpack(std::string_view packed, LevelTable& into);

    // --- level catalogue ------------------------------------------------------------------
    std::string getLevelFilename(std::string_view levelID) const;
    std::string getExplanationResourceName(std::string_view levelID) const;
    std::string getLevelInfo(std::string_view levelID) const;
    std::string getLevelThing(std::string_view levelID) const;
    std::string getThingsAdditionalDirection(std::string_view levelID) const;
    std::string getLevelWeather(std::string_view levelID) const;
    std::string getLevelType(std::string_view levelID) const;
    std::string getLevelDecorativeSceneName(std::string_view levelID) const;
    bool IsBonusLevel() const { return currentLevel() && currentLevel()->isBonus(); }
    // The catalogue index of a level number; -1 for a number that names no level.
    static int GetBonusLevelArrayIndex(int levelId);

private:
    // The catalogue row of a key; nullptr and an error line for a key outside it.
    static const LevelRow* row(std::string_view levelID, std::string_view operation);
    // The row a key names, or none (with an error line) for a key outside the table.
    static std::optional<int> catalogueIndex(std::string_view levelID, std::string_view operation);
};

}  // namespace ferlow
