/*
 * Clears the object's decorations and scatters new ones, first over the grid's cells, then ring by
 * ring outward. Each spot goes through place, which asks getRandomObject for a category and a
 * template and positions the copy. The choices come from one generator, so for a given seed the
 * result depends on the order of the loops: reordering them or adding a draw changes the scenery.
 */
#include "game/level/scenery/Autogen.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace ferlow {

int32_t Autogen::draw() {
    // Clearing the top bit keeps the number non-negative, so the casts to size_t before the
    // remainders leave its value unchanged.
    return static_cast<int32_t>(random() & 0x7fffffffu);
}

const std::vector<engine::Prefab>* Autogen::typeToArray(BlockType t) const {
    switch (t) {
        case BlockType::CITY:
            return &city;
        case BlockType::CITY_GREEN:
            return &city_green;
        case BlockType::CITY_DOWNTOWN:
            return &city_downtown;
        case BlockType::GREEN:
            return &green;
        case BlockType::COUNTRY:
            return &country;
        case BlockType::NATURAL_PARK:
            return &natural_park;
        case BlockType::SPECIALS:
            return &specials;
    }
    return nullptr;
}

engine::SceneObject* Autogen::getRandomObject(const std::vector<BlockType>& types) {
    // A scene with an empty list would divide by zero below; it gets a gap in the scenery and a
    // line for whoever set the scene up.
    if (types.empty()) {
        engine::Log::errorf("Autogen on '{}': a category list is empty", object().name());
        return nullptr;
    }
    const BlockType type = types[static_cast<size_t>(draw()) % types.size()];
    const std::vector<engine::Prefab>* templates = typeToArray(type);
    // Drawn before the list is checked, so a category without templates uses as many draws as a
    // full one and later choices do not shift.
    const int32_t pick = draw();
    if (!templates || templates->empty()) {
        engine::Log::errorf("Autogen on '{}': category {} has no decorations", object().name(),
                            static_cast<int>(type));
        return nullptr;
    }
    const engine::Prefab& prefab = (*templates)[static_cast<size_t>(pick) % templates->size()];
    if (!prefab) return nullptr;
    return &prefab.instantiate(&object());
}

void Autogen::place(const std::vector<BlockType>& types, int x, int z) {
    if (engine::SceneObject* o = getRandomObject(types)) {
        o->transform().setLocalPosition({static_cast<float>(x), 0.0f, static_cast<float>(z)});
        if (underBoard && underBoard(x, z)) o->setActive(false);
    }
}

void Autogen::Autogenerate(int width, int height, const std::function<ElementType(int, int)>& cellType) {
    // Only the decorations that are here now: the new ones join the same child list.
    std::vector<engine::SceneObject*> old;
    for (const auto& c : object().children())
        if (!c->isDestroying()) old.push_back(c.get());
    for (engine::SceneObject* o : old) engine::SceneObject::destroy(o);

    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r) {
            const ElementType t = cellType(c, r);
            if (buildOnPlayObjects || t == ElementType::VOID || t == ElementType::BLOCK)
                place(centerTypes, c, height - 1 - r);
        }
    createCountour(firstOuterRingTypes, 1, width, height);
    // Ring 1 is done above, so a count of 1 adds just k = 2 and a count of 0 adds nothing.
    for (int32_t k = 2; k <= 1 + numberOfSecondOuterRings; ++k)
        createCountour(secondOuterRingTypes, k, width, height);
}

// The two rows include the corners and the side columns leave them out, so no spot is filled
// twice: a 3 by 2 grid with k = 1 gets 2 * 5 + 2 * 2 = 14 spots.
void Autogen::createCountour(const std::vector<BlockType>& types, int32_t k, int width, int height) {
    for (int x = -k; x <= width + k - 1; ++x) {
        place(types, x, height + k - 1);
        place(types, x, -k);
    }
    for (int z = height + k - 2; z >= 1 - k; --z) {
        place(types, -k, z);
        place(types, width + k - 1, z);
    }
}

}  // namespace ferlow
