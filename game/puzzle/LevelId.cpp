/*
 * Converts a level, held as world, position and bonus flag, to and from the numbers, keys and
 * names used for it. Two numberings exist side by side: number() jumps to 100 and 200 for bonus
 * levels, while catalogueIndex() runs without gaps, so the two agree for regular levels only.
 * fromNumber() must stay the inverse of number(), and atCatalogueIndex(), which builds the list
 * behind all() at compile time, the inverse of catalogueIndex().
 */
#include "game/puzzle/LevelId.hpp"

#include <utility>

namespace ferlow {

static_assert(LevelId::WorldCount * LevelId::BonusLevelsPerWorld == Constants::BonusLevelCount);

namespace {

constexpr std::array<std::string_view, LevelId::WorldCount> kWorldNames = {"biometano", "efficienza"};
constexpr std::array<std::string_view, LevelId::WorldCount> kWorldNameKeys = {"level_name_biometano",
                                                                              "level_name_efficienza"};

// Catalogue order: the regular levels of both worlds, then the bonus levels.
constexpr LevelId atCatalogueIndex(int index) {
    constexpr int regularCount = LevelId::WorldCount * LevelId::LevelsPerWorld;
    if (index < regularCount)
        return LevelId::regular(index / LevelId::LevelsPerWorld, index % LevelId::LevelsPerWorld);
    // Index 26 leaves 2 here, which gives world 1, index 0: the level numbered 200.
    index -= regularCount;
    return LevelId::bonus(index / LevelId::BonusLevelsPerWorld, index % LevelId::BonusLevelsPerWorld);
}

// LevelId has no default constructor, so the array cannot be made first and filled in a loop; the
// expansion builds its elements in the initialiser.
template <int... I>
constexpr std::array<LevelId, sizeof...(I)> inCatalogueOrder(std::integer_sequence<int, I...>) {
    return {atCatalogueIndex(I)...};
}

constexpr std::array<LevelId, LevelId::Count> kAll =
    inCatalogueOrder(std::make_integer_sequence<int, LevelId::Count>());

}  // namespace

std::optional<LevelId> LevelId::fromNumber(int number) {
    if (number >= 0 && number < WorldCount * LevelsPerWorld)
        return regular(number / LevelsPerWorld, number % LevelsPerWorld);
    // 201 gives world 1 and index 1; 300 gives world 2, which the bound below refuses.
    const int world = number / 100 - 1;
    const int index = number % 100;
    // The test for 100 keeps out negatives: -1 gives world -1 and index -1, which pass both upper
    // bounds.
    if (number >= 100 && world < WorldCount && index < BonusLevelsPerWorld) return bonus(world, index);
    return std::nullopt;
}

const std::array<LevelId, LevelId::Count>& LevelId::all() {
    return kAll;
}

int LevelId::number() const {
    return bonus_ ? (world_ + 1) * 100 + position_ : world_ * LevelsPerWorld + position_;
}

std::string LevelId::key() const {
    return "_" + std::to_string(number());
}

int LevelId::catalogueIndex() const {
    return bonus_ ? WorldCount * LevelsPerWorld + world_ * BonusLevelsPerWorld + position_ : number();
}

std::string LevelId::catalogueKey() const {
    return "_" + std::to_string(catalogueIndex());
}

int LevelId::weight() const {
    return bonus_ ? LevelsPerWorld + position_ : position_;
}

std::optional<LevelId> LevelId::before() const {
    if (bonus_) return position_ == 0 ? regular(world_, LevelsPerWorld - 1) : bonus(world_, position_ - 1);
    if (position_ > 0) return regular(world_, position_ - 1);
    if (world_ > 0) return regular(world_ - 1, LevelsPerWorld - 1);
    return std::nullopt;
}

// Not the inverse of before(): 11 is followed by 100, yet both 12 and 100 have 11 before them.
std::optional<LevelId> LevelId::next() const {
    if (!bonus_) return position_ + 1 < LevelsPerWorld ? regular(world_, position_ + 1) : bonus(world_, 0);
    if (position_ + 1 < BonusLevelsPerWorld) return bonus(world_, position_ + 1);
    return std::nullopt;
}

int LevelId::bonusStarThreshold() const {
    return bonus_
               ? Constants::BonusLevelStarThreshold + position_ * Constants::BonusLevelStarThresholdIncrement
               : 0;
}

std::string_view LevelId::nameKey() const {
    return bonus_ ? std::string_view("level_special") : kWorldNameKeys[static_cast<size_t>(world_)];
}

std::string LevelId::shownNumber() const {
    return (bonus_ ? "B" : "") + std::to_string(position_ + 1);
}

std::string_view LevelId::worldName() const {
    return kWorldNames[static_cast<size_t>(world_)];
}

std::string LevelId::analyticsWorldId() const {
    return "world" + std::to_string(world_);
}

// The first bonus level of either world gives "level12", so only the world id tells them apart.
std::string LevelId::analyticsLevelId() const {
    return "level" + std::to_string(weight());
}

}  // namespace ferlow
