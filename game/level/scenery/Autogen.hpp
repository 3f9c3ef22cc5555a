#pragma once
// Fills the space in and around a level's grid with random decorations: one per empty or
// blocked cell (or every cell, with buildOnPlayObjects), then a ring of decorations right around
// the grid and further rings beyond it, each ring from its own list of categories. It lives on
// the "Level Overlay" of a decorative scene; decorations become its children, one unit per cell,
// with cell (c, r) of a W × H grid at (c, 0, H − 1 − r).
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow {

class Autogen : public engine::Component {
public:
    // Every random choice. Seeded by engine::Random::freshSeed() at construction, so each visit
    // looks new; tests seed it.
    std::mt19937 random{engine::Random::freshSeed()};
    std::vector<engine::Prefab> blocks;  // kept for the scenes; the generator does not use it
    std::vector<engine::Prefab> city;
    std::vector<engine::Prefab> city_green;
    std::vector<engine::Prefab> city_downtown;
    std::vector<engine::Prefab> green;
    std::vector<engine::Prefab> country;
    std::vector<engine::Prefab> natural_park;
    std::vector<engine::Prefab> specials;
    bool buildOnPlayObjects = false;
    int32_t numberOfSecondOuterRings = 1;
    std::vector<BlockType> centerTypes;
    std::vector<BlockType> firstOuterRingTypes;
    std::vector<BlockType> secondOuterRingTypes;
    // Cells (x, z) that the board covers: their decorations are made all the same (the draws
    // stay as they are) but left hidden, so nothing pokes through the board.
    std::function<bool(int x, int z)> underBoard;

    // Rebuilds every decoration for the grid (anything with getGridWidth(), getGridHeight() and
    // getGridElement(x, y).type). worldOffset is accepted for the callers and not used: the
    // decorative scene's root is already lined up with the grid.
    template <class G>
    void Autogenerate(const G& grid, const glm::vec3& worldOffset) {
        (void)worldOffset;
        Autogenerate(grid.getGridWidth(), grid.getGridHeight(), [&grid](int x, int y) {
            return static_cast<ElementType>(grid.getGridElement(x, y).type);
        });
    }
    void Autogenerate(int width, int height, const std::function<ElementType(int, int)>& cellType);

    // Ring number contourOffset (1 = right around the grid) from the given categories.
    template <class G>
    void createCountour(const std::vector<BlockType>& types, int32_t contourOffset, const G& grid) {
        createCountour(types, contourOffset, grid.getGridWidth(), grid.getGridHeight());
    }
    void createCountour(const std::vector<BlockType>& types, int32_t contourOffset, int width, int height);

    // One random decoration of one of the categories, made a child of this object at the
    // origin: two draws, the category first. Null (with an error line) when the list or the
    // chosen category has nothing to offer.
    engine::SceneObject* getRandomObject(const std::vector<BlockType>& types);
    // The templates of a category; null for a value outside the enumeration.
    const std::vector<engine::Prefab>* typeToArray(BlockType t) const;

private:
    int32_t draw();
    void place(const std::vector<BlockType>& types, int x, int z);
};

}  // namespace ferlow
