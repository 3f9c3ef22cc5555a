/*
 * Stores the level's elements by column and row, beside a strip of spare ones, and finds blocks by
 * their address, so a block need not know its own cell. Swap only exchanges the contents of two
 * places, whereas Replace builds a new scene object, destroys the old one and places everything
 * again. createGrid and createStrip set the sizes first, because element access does not check its
 * indices.
 */
#include "game/core/Grid.hpp"

#include <optional>

#include "engine/core/Log.hpp"

namespace ferlow {

// Negative sizes count as 0. Every column gets the same height, which getGridHeight relies on when
// it measures only the first; with no columns the height is 0 too.
void Grid::createGrid(int32_t width, int32_t height) {
    grid.assign(static_cast<size_t>(std::max(width, 0)),
                std::vector<Element>(static_cast<size_t>(std::max(height, 0))));
}

void Grid::createStrip(int32_t width) {
    blockstrip.assign(static_cast<size_t>(std::max(width, 0)), Element{});
}

bool Grid::hasElement(const PipeBlock& block) const {
    for (int32_t y = 0; y < getGridHeight(); ++y)
        for (int32_t x = 0; x < getGridWidth(); ++x)
            if (getGridElement(x, y).block == &block) return true;
    return false;
}

namespace {
// Where a block sits: a grid cell or a strip slot.
struct Place {
    // For a strip slot x is the index and y is not used.
    bool strip;
    int32_t x, y;
};
}  // namespace

bool Grid::Swap(const PipeBlock& from, const PipeBlock& to) {
    if (&from == &to) return false;
    std::optional<Place> fromAt, toAt;
    for (int32_t y = 0; y < getGridHeight(); ++y)
        for (int32_t x = 0; x < getGridWidth(); ++x) {
            const PipeBlock* b = getGridElement(x, y).block.get();
            if (b == &from)
                fromAt = Place{false, x, y};
            else if (b == &to)
                toAt = Place{false, x, y};
        }
    // The strip is searched only for what the grid did not yield, so one block may come from each.
    if (!fromAt || !toAt)
        for (int32_t i = 0; i < getStripWidth(); ++i) {
            const PipeBlock* b = getStripElement(i).block.get();
            if (b == &from)
                fromAt = Place{true, i, 0};
            else if (b == &to)
                toAt = Place{true, i, 0};
        }
    if (!fromAt || !toAt) {
        engine::Log::error("Grid.Swap: a block to exchange is neither in the grid nor in the strip");
        return false;
    }
    auto slot = [&](const Place& p) -> Element& {
        return p.strip ? blockstrip[static_cast<size_t>(p.x)] : getGridElement(p.x, p.y);
    };
    std::swap(slot(*fromAt), slot(*toAt));
    return true;
}

void Grid::Replace(const PipeBlock& from, const PipeBlock& to) {
    std::optional<int32_t> stripAt;
    for (int32_t i = 0; i < getStripWidth(); ++i)
        if (getStripElement(i).block == &from) stripAt = i;
    std::optional<Place> gridAt;
    for (int32_t y = 0; y < getGridHeight(); ++y)
        for (int32_t x = 0; x < getGridWidth(); ++x)
            if (getGridElement(x, y).block == &to) gridAt = Place{false, x, y};
    // Checked before anything changes: the source must lie in the strip and the target in the
    // grid, not the other way round.
    if (!stripAt || !gridAt) return;
    Element& old = getGridElement(gridAt->x, gridAt->y);
    engine::SceneObject* parent = old.sceneobject ? old.sceneobject->parent() : nullptr;
    if (!parent) return;
    // A copy of the strip block as it is now: its template, then its turns and connectors.
    const Element& source = getStripElement(*stripAt);
    Element copy = source.createInstance(*parent, gridAt->x, gridAt->y);
    if (copy.block && source.block) {
        // createInstance starts from the template, so the turns made since must be carried over.
        // Mask, orientation and visible rotation go together, or the picture would disagree with
        // the connectors.
        copy.block->setMask(source.block->mask());
        copy.block->currentOrientation = source.block->currentOrientation;
        copy.sceneobject->transform().setLocalRotation(source.sceneobject->transform().localRotation());
    }
    // old refers to the cell itself, so the former object has to be destroyed before the cell is
    // overwritten; afterwards old would name the copy.
    engine::SceneObject::destroy(old.sceneobject.get());
    setGridElement(gridAt->x, gridAt->y, std::move(copy));
    reposition();
}

void Grid::reposition(const glm::vec3& offset) {
    // Rows count downwards but world y grows upwards, hence the flip: with height 4, row 0 lands
    // at y = 3 and row 3 at y = 0.
    const int32_t h = getGridHeight();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < getGridWidth(); ++x)
            getGridElement(x, y).reposition(offset.x + static_cast<float>(x),
                                            offset.y + static_cast<float>(h - 1 - y));
    for (int32_t i = 0; i < getStripWidth(); ++i)
        blockstrip[static_cast<size_t>(i)].reposition(offset.x + static_cast<float>(i), offset.y);
}

}  // namespace ferlow
