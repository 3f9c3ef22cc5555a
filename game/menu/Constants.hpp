#pragma once
// The fixed values the whole game shares: scene names, the company's addresses, world title
// keys, level map switches, bonus thresholds and message colours.
//
// The company's addresses are settings (assets/settings.json, the user's config, the command
// line), read when asked for, so an override always wins.
#include <cstdint>
#include <string>

#include "engine/render/Color.hpp"

namespace ferlow {

class Constants {
public:
    static inline const std::string SCENE_NAME_SPLASH = "0_Splash";
    static inline const std::string SCENE_NAME_MAIN_MENU = "1_MainMenu";
    static inline const std::string SCENE_NAME_LEVEL_PLAYER = "2_LevelPlayer";
    static inline const std::string SCENE_NICKNAME = "3_Nickname";

    // The company's terms (disclaimer) page, legal notes page, contact mailbox with the fixed
    // report subject, and home page.
    static std::string TERM_AND_COND_URL();
    static std::string LEGAL_NOTES_URL();
    static std::string CONTACT_US_URL();
    static std::string HOME_PAGE_URL();
    // The subject every report mail carries, already percent-encoded for a mailto address.
    static inline const std::string CONTACT_US_SUBJECT = "%5BFerlow%20Game%5D%20Segnalazione";

    // Setting keys of the addresses above.
    static inline const std::string SETTING_TERMS_URL = "termsUrl";
    static inline const std::string SETTING_LEGAL_NOTES_URL = "legalNotesUrl";
    static inline const std::string SETTING_CONTACT_MAILBOX = "contactMailbox";
    static inline const std::string SETTING_HOME_PAGE_URL = "homePageUrl";

    static inline const std::string SECTION_BIOMETANO = "biometano";
    static inline const std::string SECTION_EFFICIENZA_ENERGETICA = "efficienza";
    static inline const std::string SECTION_LOCKED = "coming_soon";

    static constexpr bool DEACTIVATE_CONNECTORS_BETWEEN_LEVELS = false;
    static constexpr bool DEACTIVATE_STARS_UNPLAYED_LEVELS = true;

    // The global debug switch: when on, the game writes its extra detail lines. Off in every
    // build we ship; a developer (or a test of those lines) turns it on.
    static inline bool debugEnabled = false;

    static constexpr int32_t BonusLevelStarThreshold = 24;
    static constexpr int32_t BonusLevelStarThresholdIncrement = 2;
    static constexpr int32_t BonusLevelCount = 4;
    static constexpr int32_t BonusLevelCountPerWorld = 2;

    static const engine::Color ErrorColor;  // from "#fe0000"
    static const engine::Color InfoColor;   // from "#004c97"

    // A colour from its hexadecimal text, or the fallback when the text cannot be read.
    static engine::Color parseColor(const std::string& hex, engine::Color fallback);
};

}  // namespace ferlow
