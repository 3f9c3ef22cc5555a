#pragma once
// The level's cells: grid[x][y] is column x (0 = leftmost), row y (0 = top, the first row of the
// level file), and the strip of spare blocks beside it (index 0 at the left). Cells are one world
// unit apart; the first file row is drawn at the top.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "game/core/Element.hpp"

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
    // strip keeps its block. Nothing when either is missing.
    void Replace(const PipeBlock& from, const PipeBlock& to);

    // Places every block: cell (x, y) at (ox + x, oy + height - 1 - y), strip block i at
    // (ox + i, oy) relative to its own parent. The offset's z is not used.
    void reposition() { reposition(glm::vec3(0.0f)); }
    void reposition(const glm::vec3& offset);

    // Every block's connectors as a drawing-free view for the route walk.
    ElementType type(int x, int y) const { return getGridElement(x, y).type; }
    connectors::Mask mask(int x, int y) const {
        const PipeBlock* b = getGridElement(x, y).block.get();
        return b ? b->mask() : 0;
    }
    int width() const { return getGridWidth(); }
    int height() const { return getGridHeight(); }
};

}  // namespace ferlow
