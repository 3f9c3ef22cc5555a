#pragma once
// The localization service: the one process-wide object through which the game looks texts up.
// It holds the key-to-text table of the current language, switches language on request and
// tells subscribers when it has.
//
// Threads: every write (creation, language changes, subscriptions) happens on the main thread.
// The dialogue script thread reads GetText, FindText and CurrentLanguage while a script runs. A
// language change builds the new table apart and publishes it together with the new language in
// one atomic step, so a reader sees the old table or the new one, whole, never a table being
// edited. DestroyInstance must only run while no other thread reads (the game never calls it).
#include "game/localization/Catalog.hpp"
#include "game/localization/LanguageChangedEvent.hpp"
#include "game/localization/LanguageOptions.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ferlow {

class Service {
public:
    // The service, or nullptr before creation and after destruction; never creates one.
    static Service* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool IsInstantiated() { return Instance() != nullptr; }

    // Creation with the device's system language, or a given start language, and optionally a
    // country. A code that is not two letters selects the default language. With a service in
    // place nothing happens (the first one keeps its language). Returns the instance, or nullptr
    // when the catalogue cannot be read.
    static Service* CreateInstance();
    static Service* CreateInstance(std::string_view startLanguage);
    static Service* CreateInstance(std::string_view startLanguage, std::string_view startCountry);
    // Drops every subscriber, empties the tables and clears the instance.
    static void DestroyInstance();

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    ~Service();

    // Lower-case code of the language in use. Safe from any thread.
    std::string CurrentLanguage() const;
    const std::string& DefaultLanguage() const { return defaultLanguage_; }
    const std::vector<std::string>& SupportedLanguages() const { return supportedLanguages_; }

    // The text of key in the current language, or an empty text for an empty key or a key that
    // the language lacks. Never falls back to another language and never logs. Safe from any
    // thread.
    std::string GetText(std::string_view key) const;
    // The same, telling "no text" (nullopt) apart from an empty value.
    std::optional<std::string> FindText(std::string_view key) const;

    // Reloads the catalogue, switches language (see the language-setting step) and rebuilds the
    // table, with the country's variants when the country is two letters; then raises
    // OnLanguageChanged, also when the language stayed the same.
    void ChangeLanguage(std::string_view language);
    void ChangeLanguage(std::string_view language, std::string_view country);

    // The current language's right-to-left flag; false when it has no language options.
    bool IsLanguageRightToLeft() const;

    LanguageChangedEvent& OnLanguageChanged() { return onLanguageChanged_; }

private:
    struct Published {
        std::string language;
        TextTable content;
    };

    Service(Catalog catalog, std::string_view language, std::string_view country);
    static Service* create(std::string_view language, std::string_view country);

    std::string chooseLanguage(std::string_view language) const;
    void ChangeCurrentLanguage(const std::string& language);
    void publish(const Catalog& catalog, std::string_view country);
    // Readers take a reference to the table in use under a lock held only for the pointer copy;
    // the main thread swaps in a finished table the same way. (The standard library's atomic
    // shared_ptr would do, but ours hides its lock from the thread sanitizer.)
    std::shared_ptr<const Published> published() const {
        std::lock_guard lock(publishMutex_);
        return published_;
    }
    void setPublished(std::shared_ptr<const Published> next) {
        std::lock_guard lock(publishMutex_);
        published_.swap(next);
        // The old table now sits in next and is freed after the lock is released.
    }

    static std::atomic<Service*> instance_;
    static std::unique_ptr<Service> owner_;

    LanguageChangedEvent onLanguageChanged_;
    std::string currentLanguage_;  // main thread's copy; readers use the published one
    std::string defaultLanguage_;
    std::vector<std::string> supportedLanguages_;
    std::unordered_map<std::string, LanguageOptions> languageOrientations_;
    mutable std::mutex publishMutex_;
    std::shared_ptr<const Published> published_;
};

}  // namespace ferlow
