#pragma once
// The scene's view of the level state: the block objects of grid[x][y] (column x, 0 = leftmost;
// row y, 0 = top, the first row of the level file) and of the strip of spare blocks beside it
// (index 0 at the left). Cells are one world unit apart; the first file row is drawn at the top.
// The rules change the LevelState and hand every move to show(), which makes the pictures follow.
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "game/level/Element.hpp"
#include "game/puzzle/LevelState.hpp"

namespace ferlow {

class Grid {
public:
    std::vector<std::vector<Element>> grid;
    std::vector<Element> blockstrip;

    // Replaces the grid by width columns of height empty cells.
    void createGrid(int32_t width, int32_t height);
    // Replaces the strip by width empty slots.
    void createStrip(int32_t width);
    int32_t getGridWidth() const { return static_cast<int32_t>(grid.size()); }
    int32_t getGridHeight() const { return grid.empty() ? 0 : static_cast<int32_t>(grid.front().size()); }
    int32_t getStripWidth() const { return static_cast<int32_t>(blockstrip.size()); }

    const Element& getGridElement(int32_t x, int32_t y) const {
        return grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
    }
    Element& getGridElement(int32_t x, int32_t y) {
        return grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
    }
    void setGridElement(int32_t x, int32_t y, Element e) {
        grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = std::move(e);
    }
    const Element& getStripElement(int32_t x) const { return blockstrip[static_cast<size_t>(x)]; }
    void setStripElement(int32_t x, Element e) { blockstrip[static_cast<size_t>(x)] = std::move(e); }

    // Whether some grid cell (not the strip) holds this very block.
    bool hasElement(const PipeBlock& block) const;

    // Exchanges the cells that hold the two blocks, wherever they are (grid or strip); the
    // scene objects stay where they are, the caller moves the pictures. Returns false, changing
    // nothing, when a block is in neither or both blocks are the same.
    bool Swap(const PipeBlock& from, const PipeBlock& to);

    // Puts a copy of the strip block `from` into the grid in place of the grid block `to`; the
    // strip keeps its block. Nothing when either is missing. It changes the pictures only: the
    // game never calls it, and a level state knows nothing of it.
    void Replace(const PipeBlock& from, const PipeBlock& to);

    // Places every block: cell (x, y) at (ox + x, oy + height - 1 - y), strip block i at
    // (ox + i, oy) relative to its own parent. The offset's z is not used.
    void reposition() { reposition(glm::vec3(0.0f)); }
    void reposition(const glm::vec3& offset);

    // Where a block sits (the grid first, then the strip), or nothing.
    std::optional<Place> placeOf(const PipeBlock& block) const;
    // The cell at a place, or nullptr outside the grid and the strip.
    Element* at(const Place& place);

    // Shows a move the level state has just made: the block turns, or the two blocks trade
    // cells and places on the board.
    void show(const Move& move);
};

}  // namespace ferlow
