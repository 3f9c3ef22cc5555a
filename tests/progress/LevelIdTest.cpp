// Level identities and the rules that read them: keys, weights, catalogue rows, the level before
// and after, thresholds, music and analytics names, and which levels are open.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelCatalogue.hpp"
#include "game/puzzle/LevelId.hpp"

namespace ferlow {
namespace {

// Checks the rules that turn a level number into everything else the game derives from it, and the
// rules that decide which levels are open. Regular levels are numbered 0 to 23, twelve to a world,
// and bonus levels 100, 101, 200 and 201. One table runs each number through the LevelId methods,
// further tests tie the ids to the catalogue rows, and the LevelOpen tests build up stars in a
// GameState step by step and ask again after each change.
struct IdCase {
    int number;
    int world;
    bool bonus;
    int position;
    const char* key;
    // The position for a regular level, 12 plus the position for a bonus level, so weights run
    // from 0 to 13 in each world.
    int weight;
    // Rows 0 to 23 are the regular levels in order; bonus rows follow as 24 + 2 * world +
    // position, so level 201 is row 27.
    int catalogueIndex;
    // Not the mirror of next: level 12 has 11 before it, but after 11 comes bonus level 100.
    int before;  // -1: none
    int next;    // -1: none
    // 0 for regular levels; 24 for the first bonus level of a world and 26 for the second.
    int threshold;
    const char* music;
    // Built from the weight, not the number, so levels 0 and 12 are both "level0" and are told
    // apart only by the world id.
    const char* analyticsLevel;
};

TEST(LevelId, PlayersSeeTheWorldAndTheNumberWithinIt) {
    const struct {
        int number;
        const char* nameKey;
        const char* shown;
    } cases[] = {
        {0, "level_name_biometano", "1"},    {2, "level_name_biometano", "3"},
        {11, "level_name_biometano", "12"},  {12, "level_name_efficienza", "1"},
        {21, "level_name_efficienza", "10"}, {100, "level_special", "B1"},
        {101, "level_special", "B2"},        {201, "level_special", "B2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(LevelId::fromNumber(c.number)->nameKey(), c.nameKey);
        EXPECT_EQ(LevelId::fromNumber(c.number)->shownNumber(), c.shown);
    }
}

TEST(LevelId, EveryRuleOnLevelNumbers) {
    const IdCase cases[] = {
        {0, 0, false, 0, "_0", 0, 0, -1, 1, 0, "biometano", "level0"},
        {5, 0, false, 5, "_5", 5, 5, 4, 6, 0, "biometano", "level5"},
        {11, 0, false, 11, "_11", 11, 11, 10, 100, 0, "biometano", "level11"},
        {12, 1, false, 0, "_12", 0, 12, 11, 13, 0, "efficienza", "level0"},
        {23, 1, false, 11, "_23", 11, 23, 22, 200, 0, "efficienza", "level11"},
        {100, 0, true, 0, "_100", 12, 24, 11, 101, 24, "biometano", "level12"},
        {101, 0, true, 1, "_101", 13, 25, 100, -1, 26, "biometano", "level13"},
        {200, 1, true, 0, "_200", 12, 26, 23, 201, 24, "efficienza", "level12"},
        {201, 1, true, 1, "_201", 13, 27, 200, -1, 26, "efficienza", "level13"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.number);
        const std::optional<LevelId> id = LevelId::fromNumber(c.number);
        // Stops the test here, since the checks below read through the optional.
        ASSERT_TRUE(id);
        EXPECT_EQ(id->number(), c.number);
        EXPECT_EQ(id->world(), c.world);
        EXPECT_EQ(id->isBonus(), c.bonus);
        EXPECT_EQ(id->position(), c.position);
        EXPECT_EQ(id->key(), c.key);
        EXPECT_EQ(id->weight(), c.weight);
        EXPECT_EQ(id->catalogueIndex(), c.catalogueIndex);
        EXPECT_EQ(id->catalogueKey(), "_" + std::to_string(c.catalogueIndex));
        EXPECT_EQ(id->before() ? id->before()->number() : -1, c.before);
        EXPECT_EQ(id->next() ? id->next()->number() : -1, c.next);
        EXPECT_EQ(id->bonusStarThreshold(), c.threshold);
        EXPECT_EQ(id->worldName(), c.music);
        EXPECT_EQ(id->analyticsWorldId(), "world" + std::to_string(c.world));
        EXPECT_EQ(id->analyticsLevelId(), c.analyticsLevel);
        EXPECT_EQ(LevelCatalogue::row(*id).id, *id);
    }
}

TEST(LevelId, NumbersThatNameNoLevel) {
    // The gaps around the valid ranges and both ends of int. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    for (int number : {-1, 24, 99, 102, 199, 202, 300, 1100, -100, 2147483647, -2147483647 - 1})
        EXPECT_FALSE(LevelId::fromNumber(number)) << number;
}

TEST(LevelId, AllIsTheCatalogueInOrderAndEachNumberOnce) {
    int index = 0;
    for (LevelId id : LevelId::all()) {
        // The position in the walk, the catalogue index and the row must agree, because rows are
        // found by index.
        EXPECT_EQ(id.catalogueIndex(), index);
        EXPECT_EQ(LevelCatalogue::rows()[static_cast<size_t>(index)].id, id);
        EXPECT_EQ(LevelId::fromNumber(id.number()), id);
        ++index;
    }
    // 24 regular levels and 4 bonus levels.
    EXPECT_EQ(index, 28);
}

TEST(LevelOpen, FirstOfEachWorldThenByTheLevelBefore) {
    GameState s;
    EXPECT_TRUE(s.IsLevelOpen(LevelId::regular(0, 0)));
    EXPECT_TRUE(s.IsLevelOpen(LevelId::regular(1, 0)));  // the first of a world, whatever came before
    EXPECT_FALSE(s.IsLevelOpen(LevelId::regular(0, 1)));
    s.setLevelStars("_0", 0);  // an entry without a star opens nothing
    EXPECT_FALSE(s.IsLevelOpen(LevelId::regular(0, 1)));
    s.setLevelStars("_0", 1);
    EXPECT_TRUE(s.IsLevelOpen(LevelId::regular(0, 1)));
    EXPECT_FALSE(s.IsLevelOpen(LevelId::regular(0, 2)));
}

TEST(LevelOpen, BonusLevelsNeedTheThresholdAndTheLevelBefore) {
    GameState s;
    // 24 stars in world 0 without its last regular level: the first bonus level stays shut.
    for (int level = 0; level < 8; ++level) s.setLevelStars("_" + std::to_string(level), 4);
    // Eight ratings of 4 count 3 each, which is exactly the threshold of 24, so only the level
    // before can keep the bonus level shut.
    EXPECT_EQ(s.GetWorldStarCount(0), 24);
    EXPECT_FALSE(s.IsLevelOpen(LevelId::bonus(0, 0)));
    // Level 11 comes right before bonus level 100; its single star is enough.
    s.setLevelStars("_11", 1);
    EXPECT_TRUE(s.IsLevelOpen(LevelId::bonus(0, 0)));
    // The second needs 26 and a won first bonus level; an announced one (0 stars) is not won.
    s.setLevelStars("_100", 0);
    s.setLevelStars("_10", 1);
    // 24 from the first eight levels, 1 each from levels 11 and 10, and 0 from the announced bonus
    // level.
    EXPECT_EQ(s.GetWorldStarCount(0), 26);
    EXPECT_FALSE(s.IsLevelOpen(LevelId::bonus(0, 1)));
    s.setLevelStars("_100", 1);
    EXPECT_TRUE(s.IsLevelOpen(LevelId::bonus(0, 1)));
    // The other world's stars do not count.
    EXPECT_FALSE(s.IsLevelOpen(LevelId::bonus(1, 0)));
}

TEST(LevelKinds, DescriptorsByName) {
    // Compares addresses: named() returns the same descriptor object as roads(), and a null
    // pointer for a name it does not know, including one in the wrong case.
    EXPECT_EQ(LevelKind::named("roads"), &LevelKind::roads());
    EXPECT_EQ(LevelKind::named("pipes")->extraMoveDown, 0.5f);
    EXPECT_EQ(LevelKind::named("neon")->extraMoveDown, -1.0f);
    EXPECT_EQ(LevelKind::named("Roads"), nullptr);
    GameState s;
    // tutorialSeen is a pointer to a member of GameState, so each kind names the flag it uses and
    // callers need no switch over kinds.
    s.*LevelKind::pipes().tutorialSeen = true;
    EXPECT_TRUE(s.tutorialGamePipesSeen);
    EXPECT_EQ(Vehicle::named("tractor")->driveSound, "tractor_move");
    EXPECT_EQ(Vehicle::named("truck")->unloadSound, "camion_unload");
    // "neon" is a kind of level and also a thing in the catalogue, but not a vehicle, so callers
    // must expect null here.
    EXPECT_EQ(Vehicle::named("neon"), nullptr);
    EXPECT_EQ(parseCargoAction("reverse"), CargoAction::Reverse);
    EXPECT_EQ(parseCargoAction(""), CargoAction::None);
    EXPECT_EQ(parseWeather("snow"), Weather::Snow);
    // Unknown words map to None in the same way as an empty one.
    EXPECT_EQ(parseWeather("hail"), Weather::None);
}

}  // namespace
}  // namespace ferlow
