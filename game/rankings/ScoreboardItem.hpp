#pragma once
// One row of the ranking list: position, nickname and score of the player at the row's index in
// the persistence manager's last ranking. The first three rows carry their medal and metal
// background; the current player's row (by this device's identifier) is blue with white texts,
// and among the first three it is marked by infoImage.
#include <memory>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/Text.hpp"

namespace ferlow {

class ScoreboardItem : public engine::RecyclingListRow {
public:
    // Set in the row's template.
    std::vector<std::shared_ptr<engine::Sprite>> starSprites;        // medals for places 1..3
    std::vector<std::shared_ptr<engine::Sprite>> backgroundSprites;  // backgrounds for places 1..3
    std::shared_ptr<engine::Sprite> currentPlayerBackgroundSprite;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> positionImage;
    engine::Ref<engine::Image> infoImage;
    engine::Ref<engine::Image> topSeparatorImage;
    engine::Ref<engine::Image> bottomSeparatorImage;
    engine::Ref<engine::Text> positionText;
    engine::Ref<engine::Text> nicknameText;
    engine::Ref<engine::Text> scoreText;

    void Reload(engine::RecyclingListView& list, int rowIndex) override;

    // A score as the ranking shows it: "-" for none yet (0 or less).
    static std::string scoreLabel(int32_t score);
    // Puts value into a one-line label at fontSize, smaller where it would not fit its width (a
    // 16-letter nickname, a five-digit position).
    static void setFitted(engine::Text& label, const std::string& value, float fontSize);

    float fontSize = 44.0f;
};

}  // namespace ferlow
