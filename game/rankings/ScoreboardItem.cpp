/*
 * Fills a recycled list row from the player at its index in PersistenceManager's current ranking.
 * Reload chooses colours and pictures from two facts, whether the row is among the first three and
 * whether it is this device's, and applies them through small helpers that skip missing parts.
 * setFitted and scoreLabel are also used by the rankings controller for the player's own row, so
 * both places show values alike.
 */
#include "game/rankings/ScoreboardItem.hpp"

#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/ui/MessageColors.hpp"

namespace ferlow {
namespace {

using engine::Color;

// An index outside the vector gives no sprite, so a template with fewer than three pictures still
// works.
std::shared_ptr<engine::Sprite> spriteAt(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                                         int index) {
    return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[static_cast<size_t>(index)]
                                                                  : nullptr;
}

void paint(engine::Image* image, std::shared_ptr<engine::Sprite> sprite, Color colour) {
    if (!image) return;
    image->sprite = std::move(sprite);
    image->color = colour;
}

void write(engine::Text* text, const std::string& value, Color colour, float fontSize) {
    if (!text) return;
    ScoreboardItem::setFitted(*text, value, fontSize);
    text->color = colour;
}

}  // namespace

// The full size is set before measuring, so a reused label does not keep an earlier shrink. A
// 492-wide label whose text wants 615 at size 44 gets 44 * 492 / 615 = 35.2. Without a known width
// the size stays as asked.
void ScoreboardItem::setFitted(engine::Text& label, const std::string& value, float size) {
    label.text = value;
    label.wrap = false;
    label.fontSize = size;
    const auto* rect = label.object().component<engine::RectTransform>();
    const float room = rect ? rect->rect().width : 0.0f;
    const float wanted = label.preferredSize().x;
    if (room > 0.0f && wanted > room) label.fontSize = size * room / wanted;
}

std::string ScoreboardItem::scoreLabel(int32_t score) {
    return score <= 0 ? "-" : std::to_string(score);
}

void ScoreboardItem::Reload(engine::RecyclingListView& list, int rowIndex) {
    RecyclingListRow::Reload(list, rowIndex);
    const std::vector<Player>& players = PersistenceManager::instance().Players();
    // The list gets its row count separately from the stored players, so the index is checked; out
    // of range, the row keeps its former contents.
    if (rowIndex < 0 || rowIndex >= static_cast<int>(players.size())) return;
    const Player& entry = players[static_cast<size_t>(rowIndex)];
    const bool current = entry.DeviceId == engine::Device::uniqueIdentifier();
    const bool top = rowIndex <= 2;
    const Color info = Constants::InfoColor;
    const Color white = Color::white();

    write(positionText.get(), std::to_string(rowIndex + 1), top || current ? white : info, fontSize);
    // Both cases set the position, or a row reused from the top three would keep its shift.
    if (positionText)
        positionText->object().transform().setLocalPosition(top ? glm::vec3(0, -10, 0) : glm::vec3(0));
    paint(positionImage.get(), top ? spriteAt(starSprites, rowIndex) : nullptr, top ? white : Color::clear());

    const Color texts = current ? white : info;
    write(nicknameText.get(), entry.Nickname, texts, fontSize);
    write(scoreText.get(), scoreLabel(entry.Score), texts, fontSize);
    // The marker keeps the picture its template gave it; only whether it shows changes.
    if (infoImage) infoImage->color = top && current ? white : Color::clear();

    // A top place wins over the current player: at index 1 the player's row has the second
    // background plus the marker, at index 7 the current-player background and no marker.
    std::shared_ptr<engine::Sprite> background = top       ? spriteAt(backgroundSprites, rowIndex)
                                                 : current ? currentPlayerBackgroundSprite
                                                           : nullptr;
    // Without a picture the row shows the list's own ground.
    paint(backgroundImage.get(), background, background ? white : Color::clear());

    if (topSeparatorImage) topSeparatorImage->object().setActive(rowIndex != 0);
    // In a list of one row both separators are hidden.
    if (bottomSeparatorImage) bottomSeparatorImage->object().setActive(rowIndex != list.rowCount() - 1);
}

}  // namespace ferlow
