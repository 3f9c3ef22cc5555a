#pragma once
// A question with yes and no buttons, copied from its template into a popup container. Each
// button calls its callback with the popup, then the popup removes itself; once one has, no
// button does anything.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace ferlow {

class PopUp_YesNo_Controller : public engine::Component {
public:
    using Callback = std::function<void(PopUp_YesNo_Controller&)>;

    engine::Ref<engine::Text> text;
    Callback yesAction;
    Callback noAction;

    void Initialize(const std::string& message, Callback yesCallback, Callback noCallback);
    void onYesButton();
    void onNoButton();

private:
    void close(const Callback& action);
};

}  // namespace ferlow
