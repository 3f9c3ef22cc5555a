#pragma once
// One cell of the grid or the strip: its type, its block's scene object and that object's
// PipeBlock. The level runtime keeps one prototype per type, whose template object every cell of
// that type is copied from; a prototype is never placed in the grid itself.
#include <memory>

#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/level/PipeBlock.hpp"
#include "game/puzzle/PuzzleTypes.hpp"

namespace ferlow {

struct Element {
    ElementType type = ElementType::VOID;
    engine::Ref<engine::SceneObject> sceneobject;
    engine::Ref<PipeBlock> block;
    // The template object the block is copied from (on a prototype: the one its cells copy).
    std::shared_ptr<const engine::Prefab> prototype;

    // A new cell from this prototype: a fresh copy of the template under parent at local
    // position (x, y, 0). The prototype does not change. A prototype without a template, or
    // whose template carries no PipeBlock, gives a cell without a block (and logs an error).
    Element createInstance(engine::SceneObject& parent, int x, int y) const;
    // Sets the local position of the block's object to (x, y, 0).
    void reposition(float x, float y) const;
};

}  // namespace ferlow
