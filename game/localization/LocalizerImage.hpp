#pragma once
// Localizer of an image (engine::Image on the same object): the key's value in the current
// language is the resource path of the sprite to show.
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "game/localization/AbstractLocalizer.hpp"

#include <memory>
#include <string>

namespace ferlow {

class LocalizerImage : public AbstractLocalizer<engine::Image> {
public:
    // The image's keep-aspect-ratio flag.
    bool PreserveAspect();
    void SetPreserveAspect(bool preserveAspect);

    using AbstractLocalizer::UpdateLocalization;
    void UpdateLocalization() override;
    // Stores the key and shows the sprite its value names; a path that finds no sprite is
    // reported and the image keeps its picture.
    void UpdateLocalization(const std::string& newLocalizationKey) override;
    // Shows a given sprite (no key involved); nullptr is ignored.
    void UpdateSprite(std::shared_ptr<engine::Sprite> newSprite);
};

}  // namespace ferlow
