#pragma once
// Base of the localizers: a component next to a widget (label, image, audio source) that fills
// the widget from the localization service when it starts and again whenever the service
// announces a change of language.
#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/localization/LanguageChangedEvent.hpp"
#include "game/localization/Message.hpp"
#include "game/localization/Service.hpp"

#include <string>

namespace ferlow {

template <class T>
class AbstractLocalizer : public engine::Component {
public:
    // The text key (scene data); replaced by UpdateLocalization(newLocalizationKey).
    std::string localizationKey;
    // Fill the widget when the component starts.
    bool localizeOnStart = true;

    // The widget on the same scene object, looked up on first use and kept.
    T* Component() {
        if (!component_) component_ = object().template component<T>();
        return component_.get();
    }

    void start() override {
        if (Service* service = Service::Instance()) {
            // Through a weak handle: a localizer that is gone is never called, even if its
            // subscription somehow outlived it.
            engine::Ref<AbstractLocalizer> self(this);
            subscription_ = service->OnLanguageChanged().Subscribe([self] {
                if (self) self->UpdateLocalization();
            });
            if (localizeOnStart) UpdateLocalization();
        } else {
            // Nothing to fill the widget from: it keeps what the scene gave it.
            engine::Log::assertThat(false, Message::ServiceNotInitialized);
        }
        ExtendStart();
    }

    void onDestroy() override {
        // The service may be gone already (or be a newer one that never heard of this token).
        if (Service* service = Service::Instance(); service && subscription_ != 0)
            service->OnLanguageChanged().Unsubscribe(subscription_);
        subscription_ = 0;
        ExtendOnDestroy();
    }

    virtual void ExtendStart() {}
    virtual void ExtendOnDestroy() {}
    // Fills the widget from the current key.
    virtual void UpdateLocalization() = 0;
    // Stores a new key; the localizers that derive from this also show it.
    virtual void UpdateLocalization(const std::string& newLocalizationKey) {
        localizationKey = newLocalizationKey;
    }

protected:
    // The key's text in the current language; empty for a key the language lacks or without a
    // service.
    static std::string textOf(const std::string& key) {
        Service* service = Service::Instance();
        return service ? service->GetText(key) : std::string();
    }
    static bool languageIsRightToLeft() {
        Service* service = Service::Instance();
        return service && service->IsLanguageRightToLeft();
    }

private:
    engine::Ref<T> component_;
    LanguageChangedEvent::Token subscription_ = 0;
};

}  // namespace ferlow
