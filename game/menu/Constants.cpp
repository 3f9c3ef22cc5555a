/*
 * Reads the page and mail addresses from the settings on every call, and parses the two message
 * colours once, during static initialisation. An address with no value is logged and returned
 * empty, so callers must expect an empty string.
 */
#include "game/menu/Constants.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"

namespace ferlow {
namespace {

std::string address(const std::string& key) {
    std::string value = engine::Settings::get(key);
    if (value.empty()) engine::Log::errorf("Constants: the setting \"{}\" has no address", key);
    return value;
}

}  // namespace

// Another file's static initialiser may run before these two are set, so it must not rely on them.
const engine::Color Constants::ErrorColor = Constants::parseColor("#fe0000", engine::Color(1, 0, 0, 1));
const engine::Color Constants::InfoColor = Constants::parseColor("#004c97", engine::Color(0, 0, 1, 1));

engine::Color Constants::parseColor(const std::string& hex, engine::Color fallback) {
    return engine::Color::fromHex(hex).value_or(fallback);
}

std::string Constants::TERM_AND_COND_URL() {
    return address(SETTING_TERMS_URL);
}
std::string Constants::LEGAL_NOTES_URL() {
    return address(SETTING_LEGAL_NOTES_URL);
}
std::string Constants::HOME_PAGE_URL() {
    return address(SETTING_HOME_PAGE_URL);
}

std::string Constants::CONTACT_US_URL() {
    // The mailbox is the setting; the subject is fixed so that every report reads the same.
    std::string mailbox = address(SETTING_CONTACT_MAILBOX);
    if (mailbox.empty()) return {};
    // With or without the prefix in the setting, "mailto:box" and "box" both end up as
    // "mailto:box" plus the subject.
    if (mailbox.rfind("mailto:", 0) == 0) mailbox.erase(0, 7);
    return "mailto:" + mailbox + "?subject=" + CONTACT_US_SUBJECT;
}

}  // namespace ferlow
