// The start-up scene: the log is silenced, the service starts in the language of "--lang", of
// the saved preference or of the system, and the scene at build-list position 1 follows.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Settings.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/storage/Preferences.hpp"
#include "game/localization/ApplicationInitializer.hpp"
#include "game/localization/Service.hpp"
#include "game/splash/StartupScene.hpp"
#include "localization/CatalogFixture.hpp"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using ferlow::Service;

// Checks which language the localization service starts in, by running the start-up scene in a
// headless application. The inputs are process-wide: the "lang" setting, the "lang" preference and
// the LC_ALL variable. The fixture therefore remembers LC_ALL before a test and puts it back
// afterwards, along with the scene list and the log switch. One test plays the whole start for a
// table of inputs; the other calls the language choice directly.
class ApplicationInitializerTest : public loctest::CatalogRoot {
protected:
    void SetUp() override {
        CatalogRoot::SetUp();
        // Copied into a string at once, because a later setenv may invalidate the pointer that
        // getenv returned.
        const char* saved = std::getenv("LC_ALL");
        savedLocale_ = saved ? std::optional<std::string>(saved) : std::nullopt;
    }
    // After the application exists: making one starts a fresh world with an empty build list.
    static void registerScenes() {
        auto& scenes = engine::SceneManager::instance();
        scenes.addToBuildList("Startup", ferlow::buildStartupScene);
        scenes.addToBuildList("0_Splash", []() { engine::SceneObject::create("Splash marker"); });
    }
    void TearDown() override {
        engine::SceneManager::instance().clearBuildList();
        engine::Settings::set("lang", "");
        engine::Log::setEnabled(false);
        if (savedLocale_) {
            setenv("LC_ALL", savedLocale_->c_str(), 1);
        } else {
            // An unset variable is not the same as an empty one, so it is removed again.
            unsetenv("LC_ALL");
        }
        CatalogRoot::TearDown();
    }
    std::optional<std::string> savedLocale_;
};

TEST_F(ApplicationInitializerTest, StartLanguageAndHandOver) {
    struct Case {
        const char* name;
        const char* commandLine;          // --lang
        // nullopt leaves the preference unwritten, while "" stores an empty one; both expect the
        // system's language. A stored "fra" under en_GB expects "it", the default, and not "en".
        std::optional<std::string> pref;  // the "lang" preference
        const char* locale;               // the system's
        const char* language;
    } cases[] = {
        {"saved preference in upper case", "", "FR", "en_GB.UTF-8", "fr"},
        {"empty preference: the system language", "", "", "en_GB.UTF-8", "en"},
        {"no preference: the system language", "", std::nullopt, "fr_CA.UTF-8", "fr"},
        {"a system language we do not cover", "", std::nullopt, "de_DE.UTF-8", "it"},
        {"--lang wins over the preference", "en", "fr", "it_IT.UTF-8", "en"},
        {"three letters: the default language", "", "fra", "en_GB.UTF-8", "it"},
    };
    for (const auto& k : cases) {
        engine::HeadlessApp app;
        registerScenes();
        setenv("LC_ALL", k.locale, 1);
        engine::Settings::set("lang", k.commandLine);
        if (k.pref) engine::Preferences::setString("lang", *k.pref);
        // Switched on first, so that finding it off below shows that the start-up silenced it.
        engine::Log::setEnabled(true);
        ASSERT_TRUE(app.start()) << k.name;
        app.step(3);
        ASSERT_TRUE(Service::IsInstantiated()) << k.name;
        EXPECT_EQ(Service::Instance()->CurrentLanguage(), k.language) << k.name;
        EXPECT_FALSE(engine::Log::enabled()) << k.name;
        EXPECT_NE(engine::SceneObject::find("Splash marker"), nullptr) << k.name;
        // Otherwise the next case could find this instance, still in its old language.
        Service::DestroyInstance();
    }
}

TEST_F(ApplicationInitializerTest, RecordsTheSystemLanguage) {
    engine::HeadlessApp app;
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    std::string system;
    // "it" is also the fallback for uncovered languages, so the recorded name is what shows that
    // the locale was read.
    EXPECT_EQ(ferlow::ApplicationInitializer::ChooseStartLanguage(system), "it");
    EXPECT_EQ(system, "Italian");
}

}  // namespace
