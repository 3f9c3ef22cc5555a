/*
 * Runs the level map popup, which holds one container for each of two worlds and shows at most one
 * of them. Opening scrolls the path to its start, picks the container and title by section number,
 * and lets the world's own progress controller set up its buttons. Both the scroll view's signal
 * and the opening itself end in the same arrow update, so the arrows agree with the position.
 */
#include "game/menu/PopUp_Levels_Controller.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/localization/LocalizerText.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/LevelMapConstants.hpp"
#include "game/menu/Level_Progress_Controller.hpp"

namespace ferlow {

void PopUp_Levels_Controller::awake() {
    if (levelScrollRect) {
        // The listener checks this reference before use, since the scroll view's signal may be
        // raised when the popup's controller is gone.
        engine::Ref<PopUp_Levels_Controller> self(this);
        levelScrollRect->onValueChanged.add([self](glm::vec2) {
            if (self) self->OnScrollRectValueChanged();
        });
    }
    // Sets the arrows once by hand, as no scroll has been reported yet.
    OnScrollRectValueChanged();
}

void PopUp_Levels_Controller::onOpenLevels(int section) {
    if (levelScrollRect) {
        levelScrollRect->setVerticalNormalizedPosition(0.0f);
        // Position 0 is the bottom of the path. The clamp moves it just inside the ends, from 0 to
        // 0.0001, before the fling is given.
        levelScrollRect->setVerticalNormalizedPosition(
            std::clamp(levelScrollRect->verticalNormalizedPosition(), 0.0001f, 0.9999f));
        levelScrollRect->setVelocity({0.0f, -autoScrollSpeed});
    }
    // Both containers go off first, so that changing from one world to the other never leaves two
    // paths on top of each other.
    if (container_biometano) container_biometano->setActive(false);
    if (container_efficienza_energetica) container_efficienza_energetica->setActive(false);

    engine::SceneObject* shown = nullptr;
    const std::string* title = nullptr;
    if (section == 1) {
        shown = container_efficienza_energetica.get();
        title = &Constants::SECTION_EFFICIENZA_ENERGETICA;
    } else if (section == 0) {
        shown = container_biometano.get();
        title = &Constants::SECTION_BIOMETANO;
    } else {
        // An unknown section ends here with both paths hidden and the former title kept.
        return;
    }
    if (sectionTitle) {
        // A title with a localizer is given the key rather than the finished text; the service is
        // asked for the text only where there is no localizer.
        if (auto* localizer = sectionTitle->object().component<LocalizerText>())
            localizer->UpdateLocalization(*title);
        else if (Service* s = Service::Instance())
            sectionTitle->text = s->GetText(*title);
    }
    if (!shown) return;
    shown->setActive(true);
    if (auto* world = shown->component<Level_Progress_Controller>()) {
        // The buttons are set up before the unlock animation is started on them.
        world->setUpButtons();
        world->animateUnlockedLevel();
    }
    OnScrollRectValueChanged();
}

void PopUp_Levels_Controller::onCloseLevels() {
    if (container_biometano) container_biometano->setActive(false);
    if (container_efficienza_energetica) container_efficienza_energetica->setActive(false);
}

void PopUp_Levels_Controller::OnScrollRectValueChanged() {
    const float position = levelScrollRect ? levelScrollRect->verticalNormalizedPosition() : 0.0f;
    // The limits leave a margin at both ends: at 0.5 both arrows show, at 0.97 only the bottom
    // one, at 0.02 only the top one. Without a scroll view the position counts as 0, the bottom.
    if (topArrowImage) topArrowImage->object().setActive(position <= 0.95f);
    if (bottomArrowImage) bottomArrowImage->object().setActive(position >= 0.05f);
}

}  // namespace ferlow
