/*
 * Shows the sprite found through a localized path, or one handed in directly. A path passes
 * through resolve and then load, and the image is touched only when a sprite comes out.
 */
#include "game/localization/LocalizerImage.hpp"

#include "engine/resources/Resources.hpp"

namespace ferlow {

bool LocalizerImage::PreserveAspect() {
    engine::Image* image = Component();
    return image && image->preserveAspect;
}

void LocalizerImage::SetPreserveAspect(bool preserveAspect) {
    if (engine::Image* image = Component()) image->preserveAspect = preserveAspect;
}

void LocalizerImage::UpdateLocalization() {
    UpdateLocalization(localizationKey);
}

void LocalizerImage::UpdateLocalization(const std::string& newLocalizationKey) {
    // This has to precede textOf, which works from the stored key and not from the argument.
    AbstractLocalizer::UpdateLocalization(newLocalizationKey);
    const std::string path = textOf(localizationKey);
    // Resolve first, so a missing picture gives our one line and not the loader's as well.
    std::shared_ptr<engine::Sprite> sprite =
        !path.empty() && engine::Resources::resolve(path) ? engine::Sprite::load(path) : nullptr;
    if (!sprite) {
        // An empty path skips both resolve and load and ends here too, with nothing after the
        // colon but the full stop.
        engine::Log::error(Message::Format(Message::ErrorMissingSprite, {path}));
        return;
    }
    if (engine::Image* image = Component()) image->sprite = std::move(sprite);
}

void LocalizerImage::UpdateSprite(std::shared_ptr<engine::Sprite> newSprite) {
    if (!newSprite) return;
    if (engine::Image* image = Component()) image->sprite = std::move(newSprite);
}

}  // namespace ferlow
