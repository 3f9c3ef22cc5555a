#pragma once
// How many bonus levels there are and how many stars open them: a world's bonus level i opens
// at BonusLevelStarThreshold + i * BonusLevelStarThresholdIncrement stars (24, then 26).
#include <cstdint>

namespace ferlow::Constants {

inline constexpr int32_t BonusLevelStarThreshold = 24;
inline constexpr int32_t BonusLevelStarThresholdIncrement = 2;
inline constexpr int32_t BonusLevelCount = 4;
inline constexpr int32_t BonusLevelCountPerWorld = 2;

}  // namespace ferlow::Constants
