/*
 * Creates the single service, answers text lookups and switches language. Creation and
 * ChangeLanguage share one path: load a catalogue, settle currentLanguage_, then build a table for
 * it and publish both. The default language, supported languages and orientations are taken from
 * the catalogue at creation; a later change takes only texts from the reloaded one.
 */
#include "game/localization/Service.hpp"

#include "engine/core/Log.hpp"
#include "engine/device/Device.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Utils.hpp"

#include <algorithm>

namespace ferlow {

using localization::Utils;

std::atomic<Service*> Service::instance_{nullptr};
std::unique_ptr<Service> Service::owner_;

Service* Service::CreateInstance() {
    return CreateInstance(Utils::ParseSystemLanguage(engine::Device::systemLanguage()), {});
}

Service* Service::CreateInstance(std::string_view startLanguage) {
    return CreateInstance(startLanguage, {});
}

Service* Service::CreateInstance(std::string_view startLanguage, std::string_view startCountry) {
    if (Service* existing = Instance()) {
#ifndef NDEBUG
        engine::Log::assertThat(false, Message::ServiceAlreadyInitialized);
#endif
        return existing;
    }
    return create(startLanguage, startCountry);
}

Service* Service::create(std::string_view language, std::string_view country) {
    // Without a catalogue there is nothing to serve: the loader has reported why.
    std::optional<Catalog> catalog = Utils::LoadCatalog();
    if (!catalog) return nullptr;
    owner_.reset(new Service(std::move(*catalog), language, country));
    // Stored only after the constructor has published its first table. The release store pairs
    // with the acquire load in Instance(), so a thread that sees the pointer also sees the
    // finished service.
    instance_.store(owner_.get(), std::memory_order_release);
    return owner_.get();
}

void Service::DestroyInstance() {
    Service* service = Instance();
    if (!service) return;
    service->onLanguageChanged_.Clear();
    service->supportedLanguages_.clear();
    service->setPublished(std::make_shared<const Published>());
    // Cleared before the object is deleted, so Instance() stops handing out the pointer first.
    instance_.store(nullptr, std::memory_order_release);
    owner_.reset();
}

Service::Service(Catalog catalog, std::string_view language, std::string_view country)
    : defaultLanguage_(catalog.DefaultLanguage()),
      supportedLanguages_(catalog.SupportedLanguages()),
      languageOrientations_(catalog.GetLanguageOrientations()) {
    // Needs the default and supported languages set above. currentLanguage_ is still empty here,
    // so an unsupported start code moves on to a non-empty default.
    ChangeCurrentLanguage(chooseLanguage(language));
    publish(catalog, country);
    // No event at construction: nobody can have subscribed yet.
}

Service::~Service() = default;

// "EN" becomes "en", while "eng" or an empty code gives the default. Lower case matters because
// the supported list is compared exactly.
std::string Service::chooseLanguage(std::string_view language) const {
    return Utils::MatchTwoLetterPattern(language) ? Utils::ToLowerAscii(language) : defaultLanguage_;
}

// Say "en" and "de" are supported, "en" is the default and "de" is in use. A request for "fr" logs
// that it is not supported and switches to "en"; a second request for "fr" logs that line again
// and stops at the default check.
void Service::ChangeCurrentLanguage(const std::string& language) {
    if (language == currentLanguage_) return;
    std::string chosen = language;
    std::string_view line = Message::InfoSetLanguage;
    if (std::find(supportedLanguages_.begin(), supportedLanguages_.end(), language) ==
        supportedLanguages_.end()) {
        engine::Log::info(Message::Format(Message::InfoNotSupported, {language}));
        if (currentLanguage_ == defaultLanguage_) return;
        chosen = defaultLanguage_;
        line = Message::InfoSetDefault;
    }
    currentLanguage_ = std::move(chosen);
    engine::Log::info(Message::Format(line, {currentLanguage_}));
}

void Service::publish(const Catalog& catalog, std::string_view country) {
    auto next = std::make_shared<Published>();
    next->language = currentLanguage_;
    // Variants are matched exactly against upper-case countries, so "br" is looked up as "BR". An
    // empty country, as the shorter overloads pass, takes the branch without variants.
    next->content = Utils::MatchTwoLetterPattern(country)
                        ? catalog.GetValues(currentLanguage_, Utils::ToUpperAscii(country))
                        : catalog.GetValues(currentLanguage_);
    setPublished(std::move(next));
}

std::string Service::CurrentLanguage() const {
    auto state = published();
    return state ? state->language : std::string();
}

std::optional<std::string> Service::FindText(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    // Holding this reference keeps the table alive through the search and the copy of the value,
    // even if a language change swaps in another meanwhile.
    auto state = published();
    if (!state) return std::nullopt;
    auto it = state->content.find(key);
    if (it == state->content.end()) return std::nullopt;
    return it->second;
}

std::string Service::GetText(std::string_view key) const {
    return FindText(key).value_or(std::string());
}

void Service::ChangeLanguage(std::string_view language) {
    ChangeLanguage(language, {});
}

void Service::ChangeLanguage(std::string_view language, std::string_view country) {
    std::optional<Catalog> catalog = Utils::LoadCatalog();
    if (catalog) {
        // The language must be settled before publish, which both stores currentLanguage_ and
        // picks the texts by it.
        ChangeCurrentLanguage(chooseLanguage(language));
        publish(*catalog, country);
    } else {
        // The catalogue vanished or broke since start-up (the loader said why): keep the table
        // in use rather than leave the player with blank screens.
        engine::Log::error("Language change kept the current table: the catalogue could not be read.");
    }
    // Raised after the new table is in place, so handlers that look texts up get the new ones. It
    // is raised after a failed load as well, with the old table still serving.
    onLanguageChanged_.Raise();
}

bool Service::IsLanguageRightToLeft() const {
    // The orientations are keyed by language code; a language without an entry counts as left to
    // right.
    auto it = languageOrientations_.find(CurrentLanguage());
    return it != languageOrientations_.end() && it->second.IsRightToLeft();
}

}  // namespace ferlow
