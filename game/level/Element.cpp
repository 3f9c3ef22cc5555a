/*
 * Makes a placed block from a template element by cloning its prototype under a parent and keeping
 * handles to the clone and its PipeBlock.
 */
#include "game/level/Element.hpp"

#include "engine/core/Log.hpp"

namespace ferlow {

Element Element::createInstance(engine::SceneObject& parent, int x, int y) const {
    Element e;
    e.type = type;
    e.prototype = prototype;  // so a cell can be copied again (Grid::Replace)
    if (!prototype || !*prototype) {
        // The element returned here keeps its type and prototype but has no scene object;
        // reposition accepts that and does nothing.
        engine::Log::error("Element: no template object for a " + elementTypeName(type) + " block");
        return e;
    }
    engine::SceneObject& clone = prototype->instantiate(&parent);
    clone.transform().setLocalPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
    e.sceneobject = clone;
    e.block = clone.component<PipeBlock>();
    if (!e.block)
        engine::Log::error("Element: the template of a " + elementTypeName(type) + " block has no PipeBlock");
    return e;
}

void Element::reposition(float x, float y) const {
    if (auto* o = sceneobject.get()) o->transform().setLocalPosition({x, y, 0.0f});
}

}  // namespace ferlow
