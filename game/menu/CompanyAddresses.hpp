#pragma once
// The company's pages and mailbox the menus open: its terms (disclaimer) page, legal notes page,
// contact mailbox with the fixed report subject, and home page.
//
// The addresses are settings (assets/settings.json, the user's config, the command line), read
// when asked for, so an override always wins.
#include <string>

namespace ferlow::Constants {

std::string TERM_AND_COND_URL();
std::string LEGAL_NOTES_URL();
std::string CONTACT_US_URL();
std::string HOME_PAGE_URL();
// The subject every report mail carries, already percent-encoded for a mailto address.
inline const std::string CONTACT_US_SUBJECT = "%5BFerlow%20Game%5D%20Segnalazione";

// Setting keys of the addresses above.
inline const std::string SETTING_TERMS_URL = "termsUrl";
inline const std::string SETTING_LEGAL_NOTES_URL = "legalNotesUrl";
inline const std::string SETTING_CONTACT_MAILBOX = "contactMailbox";
inline const std::string SETTING_HOME_PAGE_URL = "homePageUrl";

}  // namespace ferlow::Constants
