/*
 * Holds the fixed data of the numbered levels and hands it out whole or by level id. Both ways
 * lead to one array that is built on first use and lives until the program ends, so the spans and
 * references returned can be kept. The position of a row is its only link to its id at lookup,
 * which makes the order of the array part of its meaning. The tutorial has a row of its own
 * outside the array, so walking the rows does not meet it.
 */
#include "game/puzzle/LevelCatalogue.hpp"

#include <array>

namespace ferlow {
namespace {

// Kinds are reached through functions, so the table is filled on first use rather than at
// start-up, after the descriptors it points to exist.
const std::array<LevelRow, LevelId::Count>& table() {
    // A row must stand at the index its id's catalogueIndex gives, because the lookup goes by
    // position and does not compare ids. The compiler rejects a surplus row but not two swapped
    // ones. File, explanation and info numbers restart in each world while the scene number runs
    // on: regular(1, 0) has Efficienza_Energetica_1.lvl but Level13, which is 12 * 1 + 0 + 1, and
    // stands at index 12. The bonus rows follow from index 24. The strings are views of literals,
    // and the kind pointers refer to descriptors this table does not own.
    static const std::array<LevelRow, LevelId::Count> rows = {{
        {LevelId::regular(0, 0), "Biometano_1.lvl", "exp_biometano_1", "info_biometano_1", "truck",
         CargoAction::Reverse, Weather::None, &LevelKind::roads(), "Level1"},
        {LevelId::regular(0, 1), "Biometano_2.lvl", "exp_biometano_2", "info_biometano_2", "truck",
         CargoAction::Disable, Weather::None, &LevelKind::roads(), "Level2"},
        {LevelId::regular(0, 2), "Biometano_3.lvl", "exp_biometano_3", "info_biometano_3", "truck",
         CargoAction::Forward, Weather::None, &LevelKind::roads(), "Level3"},
        {LevelId::regular(0, 3), "Biometano_4.lvl", "exp_biometano_4", "info_biometano_4", "tractor",
         CargoAction::Reverse, Weather::None, &LevelKind::roads(), "Level4"},
        {LevelId::regular(0, 4), "Biometano_5.lvl", "exp_biometano_5", "info_biometano_5", "tractor",
         CargoAction::Disable, Weather::None, &LevelKind::roads(), "Level5"},
        {LevelId::regular(0, 5), "Biometano_6.lvl", "exp_biometano_6", "info_biometano_6", "tractor",
         CargoAction::Forward, Weather::None, &LevelKind::roads(), "Level6"},
        {LevelId::regular(0, 6), "Biometano_7.lvl", "exp_biometano_7", "info_biometano_7", "",
         CargoAction::None, Weather::None, &LevelKind::pipes(), "Level7"},
        {LevelId::regular(0, 7), "Biometano_8.lvl", "exp_biometano_8", "info_biometano_8", "",
         CargoAction::None, Weather::None, &LevelKind::pipes(), "Level8"},
        {LevelId::regular(0, 8), "Biometano_9.lvl", "exp_biometano_9", "info_biometano_9", "",
         CargoAction::None, Weather::None, &LevelKind::pipes(), "Level9"},
        {LevelId::regular(0, 9), "Biometano_10.lvl", "exp_biometano_10", "info_biometano_10", "car",
         CargoAction::None, Weather::None, &LevelKind::roads(), "Level10"},
        {LevelId::regular(0, 10), "Biometano_11.lvl", "exp_biometano_11", "info_biometano_11", "car",
         CargoAction::None, Weather::None, &LevelKind::roads(), "Level11"},
        {LevelId::regular(0, 11), "Biometano_12.lvl", "exp_biometano_12", "info_biometano_12", "car",
         CargoAction::None, Weather::None, &LevelKind::roads(), "Level12"},
        {LevelId::regular(1, 0), "Efficienza_Energetica_1.lvl", "exp_efficienza_1", "info_efficienza_1",
         "car", CargoAction::None, Weather::None, &LevelKind::roads(), "Level13"},
        {LevelId::regular(1, 1), "Efficienza_Energetica_2.lvl", "exp_efficienza_2", "info_efficienza_2",
         "neon", CargoAction::None, Weather::None, &LevelKind::neon(), "Level14"},
        {LevelId::regular(1, 2), "Efficienza_Energetica_3.lvl", "exp_efficienza_3", "info_efficienza_3",
         "neon", CargoAction::None, Weather::Rain, &LevelKind::neon(), "Level15"},
        {LevelId::regular(1, 3), "Efficienza_Energetica_4.lvl", "exp_efficienza_4", "info_efficienza_4",
         "car", CargoAction::None, Weather::Sun, &LevelKind::roads(), "Level16"},
        {LevelId::regular(1, 4), "Efficienza_Energetica_5.lvl", "exp_efficienza_5", "info_efficienza_5",
         "neon", CargoAction::None, Weather::Sun, &LevelKind::neon(), "Level17"},
        {LevelId::regular(1, 5), "Efficienza_Energetica_6.lvl", "exp_efficienza_6", "info_efficienza_6",
         "neon", CargoAction::None, Weather::Sun, &LevelKind::neon(), "Level18"},
        {LevelId::regular(1, 6), "Efficienza_Energetica_7.lvl", "exp_efficienza_7", "info_efficienza_7",
         "car", CargoAction::None, Weather::None, &LevelKind::roads(), "Level19"},
        {LevelId::regular(1, 7), "Efficienza_Energetica_8.lvl", "exp_efficienza_8", "info_efficienza_8",
         "neon", CargoAction::None, Weather::Rain, &LevelKind::neon(), "Level20"},
        {LevelId::regular(1, 8), "Efficienza_Energetica_9.lvl", "exp_efficienza_9", "info_efficienza_9",
         "neon", CargoAction::None, Weather::Rain, &LevelKind::neon(), "Level21"},
        {LevelId::regular(1, 9), "Efficienza_Energetica_10.lvl", "exp_efficienza_10", "info_efficienza_10",
         "car", CargoAction::None, Weather::Snow, &LevelKind::roads(), "Level22"},
        {LevelId::regular(1, 10), "Efficienza_Energetica_11.lvl", "exp_efficienza_11", "info_efficienza_11",
         "neon", CargoAction::None, Weather::Snow, &LevelKind::neon(), "Level23"},
        {LevelId::regular(1, 11), "Efficienza_Energetica_12.lvl", "exp_efficienza_12", "info_efficienza_12",
         "neon", CargoAction::None, Weather::Snow, &LevelKind::neon(), "Level24"},
        {LevelId::bonus(0, 0), "Biometano_B1.lvl", "", "", "", CargoAction::None, Weather::None,
         &LevelKind::pipes(), "LevelBB1"},
        {LevelId::bonus(0, 1), "Biometano_B2.lvl", "", "", "", CargoAction::None, Weather::None,
         &LevelKind::pipes(), "LevelBB2"},
        {LevelId::bonus(1, 0), "Efficienza_Energetica_B1.lvl", "", "", "neon", CargoAction::None,
         Weather::None, &LevelKind::neon(), "LevelBE1"},
        {LevelId::bonus(1, 1), "Efficienza_Energetica_B2.lvl", "", "", "neon", CargoAction::None,
         Weather::None, &LevelKind::neon(), "LevelBE2"},
    }};
    // Returning a reference is fine because the array is static: the first call builds it and
    // later calls get the same one.
    return rows;
}

}  // namespace

namespace LevelCatalogue {

// A view of the static array without a copy. Entry i is the row with catalogue index i, so a
// caller may use its loop counter as the index.
std::span<const LevelRow> rows() {
    return table();
}

// The reference points into the shared array, so two calls with the same id give the same row
// object.
const LevelRow& row(LevelId id) {
    // The index has to lie within 0 to 27, as operator[] does not check it; a negative one would
    // become a huge number in the cast to size_t.
    return table()[static_cast<size_t>(id.catalogueIndex())];
}

// Kept out of the array because its size and order belong to the numbered levels; an extra row
// there would have no index of its own.
const LevelRow& tutorial() {
    // The id is the same as that of the first regular level, so the id alone cannot tell the two
    // apart: passing it to the lookup by id gives the row of Biometano_1.lvl, not this one. Code
    // that needs the tutorial has to hold on to this row itself. It is static for the same reason
    // as the array, since it too takes the address of a kind descriptor.
    static const LevelRow row{LevelId::regular(0, 0), "tutorial.lvl", "exp_tutorial",      "",       "car",
                              CargoAction::None,      Weather::None,  &LevelKind::roads(), "Autogen"};
    return row;
}

}  // namespace LevelCatalogue

}  // namespace ferlow
