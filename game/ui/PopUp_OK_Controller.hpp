#pragma once
// A message with an OK button, copied from its template into a popup container. The button
// calls the callback with the popup, then the popup removes itself; a second press does nothing.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace ferlow {

class PopUp_OK_Controller : public engine::Component {
public:
    using Callback = std::function<void(PopUp_OK_Controller&)>;

    engine::Ref<engine::Text> text;
    Callback okAction;

    void Initialize(const std::string& message, Callback okCallback);
    void onOkButton();
};

}  // namespace ferlow
