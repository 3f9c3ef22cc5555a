#pragma once
// The enumerations of the puzzle model. Level files and saved data name these values by number
// or by name, so the numbers are fixed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ferlow {

enum class ElementType : int32_t {
    VOID = 0,        // empty cell
    STRAIGHT = 1,    // two opposite sides
    CROSS = 2,       // all four sides
    T_JUNCTION = 3,  // three sides
    CURVE = 4,       // two adjacent sides
    START = 5,       // where a route begins
    END = 6,         // where a route ends
    BLOCK = 7,       // obstacle
};
inline constexpr int kElementTypeCount = 8;

// Net number of right turns minus left turns of a block. It does not wrap: a fifth right turn
// reads 4, a left turn from _0 reads -1.
enum class PipeOrientation : int32_t { _0 = 0, _90 = 1, _180 = 2, _270 = 3 };

enum class GameType : int32_t {
    ROTOCLICK = 0,  // tap a block to turn it
    SWAPPER = 1,    // drag a block onto another to exchange them
};

// Kinds of decorative scenery block around the grid; the puzzle never reads it.
enum class BlockType : int32_t {
    CITY = 0,
    CITY_GREEN = 1,
    CITY_DOWNTOWN = 2,
    GREEN = 3,
    COUNTRY = 4,
    NATURAL_PARK = 5,
    SPECIALS = 6,
};

// "STRAIGHT" for STRAIGHT; a value outside the enumeration prints as its number.
std::string elementTypeName(ElementType type);
// The exact-case name or the decimal value of a defined type; white space around it is ignored.
std::optional<ElementType> parseElementType(std::string_view text);
// "_0" ... "_270"; any other value (an orientation past a full turn) prints as its number.
std::string orientationName(PipeOrientation orientation);
std::string gameTypeName(GameType type);

}  // namespace ferlow
