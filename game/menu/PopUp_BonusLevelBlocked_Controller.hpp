#pragma once
// The message that a bonus level still needs stars: the description and, in bold, the stars the
// player has ("x 17").
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
class RichText;
}  // namespace engine

namespace ferlow {

class PopUp_BonusLevelBlocked_Controller : public engine::Component {
public:
    using Callback = std::function<void(PopUp_BonusLevelBlocked_Controller&)>;

    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::RichText> starNumberText;
    Callback okAction;

    void Initialize(const std::string& description, int starCount, Callback okCallback);
    void OnOkButtonPressed();
};

}  // namespace ferlow
