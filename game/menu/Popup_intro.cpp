#include "game/menu/Popup_intro.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "game/menu/CompanyAddresses.hpp"

namespace ferlow {

void Popup_intro::autoDisable() {
    if (popup) popup->setActive(false);
    if (onclose) onclose();
}

void Popup_intro::openSite() {
    const std::string url = Constants::HOME_PAGE_URL();
    if (!url.empty()) engine::Device::openUrl(url);
}

}  // namespace ferlow
