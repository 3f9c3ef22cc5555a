#include "game/menu/CompanyAddresses.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"

namespace ferlow::Constants {
namespace {

std::string address(const std::string& key) {
    std::string value = engine::Settings::get(key);
    if (value.empty()) engine::Log::errorf("Constants: the setting \"{}\" has no address", key);
    return value;
}

}  // namespace

std::string TERM_AND_COND_URL() {
    return address(SETTING_TERMS_URL);
}
std::string LEGAL_NOTES_URL() {
    return address(SETTING_LEGAL_NOTES_URL);
}
std::string HOME_PAGE_URL() {
    return address(SETTING_HOME_PAGE_URL);
}

std::string CONTACT_US_URL() {
    // The mailbox is the setting; the subject is fixed so that every report reads the same.
    std::string mailbox = address(SETTING_CONTACT_MAILBOX);
    if (mailbox.empty()) return {};
    if (mailbox.rfind("mailto:", 0) == 0) mailbox.erase(0, 7);
    return "mailto:" + mailbox + "?subject=" + CONTACT_US_SUBJECT;
}

}  // namespace ferlow::Constants
