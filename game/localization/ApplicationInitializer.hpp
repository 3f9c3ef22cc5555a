#pragma once
// The start-up scene's component: silences the log, creates the localization service in the
// start language and moves on to build-list position 1 (the splash scene).
#include "engine/core/Component.hpp"

#include <string>

namespace ferlow {

class ApplicationInitializer : public engine::Component {
public:
    // The platform's system language as read at start-up ("Italian", "English", ...).
    std::string gameLanguage;

    void start() override;

    // The start language: "--lang CODE" from the command line, else the saved preference "lang",
    // else the system language mapped to its code (empty when it maps to none). Records the
    // system language in systemLanguage.
    static std::string ChooseStartLanguage(std::string& systemLanguage);
};

}  // namespace ferlow
