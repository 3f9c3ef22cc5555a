#pragma once
// Snow on the land of a snowy level: every face of the scenery that looks up (the ground, the
// roofs, the tops of trees) turns white, the walls keep their colours. It lives on the snow
// weather, so it covers the scenery only while it snows; the board stays as it is, so that it
// reads the same in every weather.
#include <map>
#include <memory>
#include <tuple>
#include <unordered_set>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Color.hpp"

namespace engine {
class Mesh;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace ferlow {

class SnowCover : public engine::Component {
public:
    // The scenery's roots that get snow (the board's tray is not among them).
    static constexpr const char* ROOTS[] = {"Level Overlay", "Far Land", "Backdrop"};

    // The snowy copy of a mesh drawn in `colour`: faces turned up by more than about 55
    // degrees are white, the others keep their tint times the colour.
    static std::shared_ptr<const engine::Mesh> snowy(const engine::Mesh& mesh, engine::Color colour);

    void lateUpdate() override;

private:
    void cover(engine::SceneObject& root);
    // The scenery's first root, looked up once it is there rather than every frame.
    engine::Ref<engine::SceneObject> overlay_;
    // What the scenery looked like when it was last covered: it is covered again when the
    // generator lays it out anew.
    size_t seenChildren_ = 0;
    const engine::SceneObject* seenLast_ = nullptr;
    // The copies, by original and the colour it was drawn in.
    std::map<std::tuple<const engine::Mesh*, float, float, float>, std::shared_ptr<const engine::Mesh>> made_;
    std::unordered_set<const engine::Mesh*> snowy_;
};

}  // namespace ferlow
