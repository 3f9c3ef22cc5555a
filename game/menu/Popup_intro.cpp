#include "game/menu/Popup_intro.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/ui/PanelMotion.hpp"
#include "game/menu/CompanyAddresses.hpp"

namespace ferlow {

void Popup_intro::autoDisable() {
    // The popup eases out first; what comes next (the fade to the next scene) follows it.
    auto next = onclose;
    if (popup)
        engine::PanelMotion::hide(*popup, std::move(next));
    else if (next)
        next();
}

void Popup_intro::openSite() {
    const std::string url = Constants::HOME_PAGE_URL();
    if (!url.empty()) engine::Device::openUrl(url);
}

}  // namespace ferlow
