/*
 * Keeps a level's blocks in a grid of columns and a separate strip of slots, and places their
 * scene objects to match. Blocks are found by address: placeOf() searches both stores, and at()
 * turns a Place back into its cell after a bounds test. Swap() exchanges only the cells, while
 * show() also moves or turns what is seen. Replace() copies a strip block into the grid and lays
 * everything out again.
 */
#include "game/level/Grid.hpp"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.hpp"
#include "game/level/BlockMotion.hpp"

namespace ferlow {

// The outer index is x and the inner one y: width 3 and height 2 give three columns of two empty
// cells. A negative size counts as 0.
void Grid::createGrid(int32_t width, int32_t height) {
    grid.assign(static_cast<size_t>(std::max(width, 0)),
                std::vector<Element>(static_cast<size_t>(std::max(height, 0))));
}

void Grid::createStrip(int32_t width) {
    blockstrip.assign(static_cast<size_t>(std::max(width, 0)), Element{});
}

bool Grid::hasElement(const PipeBlock& block) const {
    const std::optional<Place> at = placeOf(block);
    return at && !at->strip;
}

// Compares addresses, not types, so two blocks of the same type stay distinct.
std::optional<Place> Grid::placeOf(const PipeBlock& block) const {
    for (int32_t y = 0; y < getGridHeight(); ++y)
        for (int32_t x = 0; x < getGridWidth(); ++x)
            if (getGridElement(x, y).block == &block) return Place::cell(x, y);
    for (int32_t i = 0; i < getStripWidth(); ++i)
        if (getStripElement(i).block == &block) return Place::slot(i);
    return std::nullopt;
}

Element* Grid::at(const Place& p) {
    if (p.strip) return p.x >= 0 && p.x < getStripWidth() ? &blockstrip[static_cast<size_t>(p.x)] : nullptr;
    if (p.x < 0 || p.y < 0 || p.x >= getGridWidth() || p.y >= getGridHeight()) return nullptr;
    return &getGridElement(p.x, p.y);
}

bool Grid::Swap(const PipeBlock& from, const PipeBlock& to) {
    const std::optional<Place> a = placeOf(from), b = placeOf(to);
    if (&from == &to || !a || !b) {
        if (&from != &to)
            engine::Log::error("Grid.Swap: a block to exchange is neither in the grid nor in the strip");
        return false;
    }
    // Whole cells change places, so type, object, block and prototype stay together. at() cannot
    // give null here, because placeOf() has just found both places.
    std::swap(*at(*a), *at(*b));
    return true;
}

void Grid::show(const Move& move) {
    Element* a = at(move.a);
    if (!a) return;
    if (move.kind == Move::Kind::Turn) {
        if (PipeBlock* block = a->block.get()) {
            // The sign gives the direction: 2 turns right twice, -1 turns left once, and 0 does
            // nothing.
            for (int i = 0; i < std::abs(move.turns); ++i)
                move.turns > 0 ? block->rotateRight() : block->rotateLeft();
            if (auto* motion = block->object().component<BlockMotion>()) motion->turned(move.turns);
        }
        return;
    }
    Element* b = at(move.b);
    if (!b || a == b) return;
    if (a->sceneobject && b->sceneobject) {
        engine::SceneObject& oa = *a->sceneobject;
        engine::SceneObject& ob = *b->sceneobject;
        // Each picture leaves from where it is seen (a dropped one from under the finger).
        auto seenAt = [](const engine::SceneObject& o) {
            return o.childCount() > 0 ? o.child(0).transform().position() : o.transform().position();
        };
        // Both positions are read before either object moves, since a child picture is carried
        // along with its object and its old position would be lost.
        const glm::vec3 seenA = seenAt(oa), seenB = seenAt(ob);
        const glm::vec3 pa = oa.transform().position();
        oa.transform().setPosition(ob.transform().position());
        ob.transform().setPosition(pa);
        if (auto* motion = oa.component<BlockMotion>()) motion->movedFrom(seenA);
        if (auto* motion = ob.component<BlockMotion>()) motion->movedFrom(seenB);
    }
    std::swap(*a, *b);
}

void Grid::Replace(const PipeBlock& from, const PipeBlock& to) {
    const std::optional<Place> stripAt = placeOf(from), gridAt = placeOf(to);
    if (!stripAt || !stripAt->strip || !gridAt || gridAt->strip) return;
    Element& old = getGridElement(gridAt->x, gridAt->y);
    // The copy goes under the parent of the block it replaces; without one nothing is changed.
    engine::SceneObject* parent = old.sceneobject ? old.sceneobject->parent() : nullptr;
    if (!parent) return;
    // A copy of the strip block as it is now: its template, then its turns and connectors.
    const Element& source = getStripElement(stripAt->x);
    Element copy = source.createInstance(*parent, gridAt->x, gridAt->y);
    if (copy.block && source.block) {
        copy.block->setMask(source.block->mask());
        copy.block->currentOrientation = source.block->currentOrientation;
        copy.sceneobject->transform().setLocalRotation(source.sceneobject->transform().localRotation());
    }
    // Must come before the cell is overwritten: old refers to the cell itself and would name the
    // new copy afterwards.
    engine::SceneObject::destroy(old.sceneobject.get());
    setGridElement(gridAt->x, gridAt->y, std::move(copy));
    // createInstance() placed the copy at height y, but row 0 belongs at the top. In a grid of
    // five rows this lifts a copy in row 0 from 0 to 4, plus the offset.
    reposition();
}

void Grid::reposition(const glm::vec3& offset) {
    const int32_t h = getGridHeight();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < getGridWidth(); ++x)
            getGridElement(x, y).reposition(offset.x + static_cast<float>(x),
                                            offset.y + static_cast<float>(h - 1 - y));
    for (int32_t i = 0; i < getStripWidth(); ++i)
        blockstrip[static_cast<size_t>(i)].reposition(offset.x + static_cast<float>(i), offset.y);
}

}  // namespace ferlow
