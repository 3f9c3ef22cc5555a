#pragma once
// The level map popup: the title, the vertical path of one world's levels, and the two arrows
// that tell whether more of the path lies above or below. Opening it starts the path at its
// bottom with a downward fling, so the player sees it settle on the first levels.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class SceneObject;
class Text;
class Image;
class ScrollRect;
}  // namespace engine

namespace ferlow {

class PopUp_Levels_Controller : public engine::Component {
public:
    engine::Ref<engine::Text> sectionTitle;
    engine::Ref<engine::SceneObject> container_biometano;
    engine::Ref<engine::SceneObject> container_efficienza_energetica;
    engine::Ref<engine::ScrollRect> levelScrollRect;
    engine::Ref<engine::Image> topArrowImage;
    engine::Ref<engine::Image> bottomArrowImage;
    float autoScrollSpeed = 1500.0f;

    void awake() override;
    void onOpenLevels(int section);
    void onCloseLevels();
    void OnScrollRectValueChanged();
};

}  // namespace ferlow
