#include "game/levelscreen/BlockSwapper.hpp"

#include "engine/core/SceneObject.hpp"

namespace ferlow {

// The drag handling arrives with the level runtime; until then the component does nothing.
void BlockSwapper::update() {}
void BlockSwapper::onDisable() {}
void BlockSwapper::Swap(engine::SceneObject&, engine::SceneObject&) {}
engine::SceneObject* BlockSwapper::getPointedBlock() { return nullptr; }

}  // namespace ferlow
