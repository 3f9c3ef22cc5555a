// The localized components on real scene objects: start, language changes, letter cases, the
// right-to-left mode and alignment mirror of rich labels, pictures by path, and destruction
// before and after the service.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"
#include "engine/headless/SilentMixer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "game/localization/LocalizerAudio.hpp"
#include "game/localization/LocalizerImage.hpp"
#include "game/localization/LocalizerText.hpp"
#include "game/localization/LocalizerTextPro.hpp"
#include "game/localization/Service.hpp"
#include "localization/CatalogFixture.hpp"

#include <memory>
#include <string>

namespace {

using engine::TextAnchor;
using ferlow::LocalizerAudio;
using ferlow::LocalizerImage;
using ferlow::LocalizerText;
using ferlow::LocalizerTextPro;
using ferlow::Service;
using ferlow::TextCase;

// A 2x1 picture.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06"
    "\x00\x00"
    "\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\xff\x01\x0f\xf9\x03"
    "\xfd\x85"
    "\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    71);

// Adds the picture and sound files that the catalogue names, a headless application and a silent
// mixer. The tests create the service themselves, usually before the labels, because the
// localizers look for it when the first step starts them.
class LocalizerTest : public loctest::CatalogRoot {
protected:
    void SetUp() override {
        CatalogRoot::SetUp();
        // Files are written only for Italian and English. The French paths in the catalogue lead
        // nowhere, which gives the tests their failed look-ups.
        writeFile("Pictures/flag_it.png", kPng);
        writeFile("Pictures/flag_en.png", kPng);
        for (const char* language : {"it", "en"}) {
            const auto clip = tone(std::string("voice_") + language, 0.5f);
            writeFile(std::string("Voices/voice_") + language + ".wav",
                      std::string(clip->bytes().begin(), clip->bytes().end()));
        }
        app_ = std::make_unique<engine::HeadlessApp>();
        engine::SilentMixer::install();
    }
    void TearDown() override {
        // Reverse order of SetUp: the application is let go before the service and the asset root
        // are taken away.
        app_.reset();
        CatalogRoot::TearDown();
    }

    // A label with its localizer, as a scene would set them up.
    template <class Localizer, class Label>
    Localizer& labelled(const std::string& key, const std::string& sceneText = "scene text") {
        // The label component goes on before the localizer that writes to it. Fields set on the
        // returned localizer still count, because starting waits for the next app step. The
        // reference is valid only until the object is destroyed.
        auto& o = engine::SceneObject::create("Label " + key);
        o.addComponent<Label>().text = sceneText;
        auto& localizer = o.addComponent<Localizer>();
        localizer.localizationKey = key;
        return localizer;
    }

    engine::HeadlessApp& app() { return *app_; }

    static std::shared_ptr<engine::AudioClip> tone(const std::string& name, float seconds) {
        // The sample count is the rate times the duration, so 0.5 seconds at 8000 gives 4000
        // samples in one channel. The tests read that length back from the loaded clip.
        return engine::AudioClip::fromSamples(name, 8000, 1,
                                              std::vector<int16_t>(size_t(8000 * seconds), 1000));
    }

private:
    std::unique_ptr<engine::HeadlessApp> app_;
};

// Turning localizeOnStart off skips only the first update. The label still listens for language
// changes, so it jumps from its scene text straight to French.
TEST_F(LocalizerTest, TextFollowsTheLanguage) {
    Service* s = Service::CreateInstance("it");
    auto& hello = labelled<LocalizerText, engine::Text>("hello");
    auto& later = labelled<LocalizerText, engine::Text>("hello");
    later.localizeOnStart = false;
    auto& missing = labelled<LocalizerText, engine::Text>("only_it_en");
    // "Più" must become "PIÙ", so the upper case has to handle letters outside ASCII.
    missing.textCase = TextCase::Upper;
    app().step();
    EXPECT_EQ(hello.DisplayedText(), "Ciao");
    EXPECT_EQ(later.DisplayedText(), "scene text");  // until the first change of language
    EXPECT_EQ(missing.DisplayedText(), "PIÙ");

    s->ChangeLanguage("fr");
    EXPECT_EQ(hello.DisplayedText(), "Bonjour");
    EXPECT_EQ(later.DisplayedText(), "Bonjour");
    EXPECT_EQ(missing.DisplayedText(), "");  // French lacks the key, whatever the case
}

TEST_F(LocalizerTest, CaseRules) {
    Service::CreateInstance("it");
    auto& l = labelled<LocalizerText, engine::Text>("hello");
    l.textCase = TextCase::Upper;
    app().step();
    // The cases share one label and run in order. The last one stores a new key, so it has to stay
    // last: the cases before it expect "hello" to be still stored. The stored upper case must
    // survive every call, including those given a case of their own.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* shown;
        const char* key;
    } cases[] = {
        {"stored case", [&] { l.UpdateLocalization(); }, "CIAO", "hello"},
        {"case for one display", [&] { l.UpdateLocalization(TextCase::Lower); }, "ciao", "hello"},
        {"key and case, neither stored", [&] { l.UpdateLocalization("colour", TextCase::Normal); }, "Colore",
         "hello"},
        {"literal text", [&] { l.UpdateText("Più Stelle"); }, "PIÙ STELLE", "hello"},
        {"literal text in lower case", [&] { l.UpdateText("Più Stelle", TextCase::Lower); }, "più stelle",
         "hello"},
        {"new key is stored", [&] { l.UpdateLocalization("colour"); }, "COLORE", "colour"},
    };
    for (const auto& k : cases) {
        k.act();
        EXPECT_EQ(l.DisplayedText(), k.shown) << k.name;
        EXPECT_EQ(l.localizationKey, k.key) << k.name;
        EXPECT_EQ(l.textCase, TextCase::Upper) << k.name;
    }
}

// Both start directions run over all nine anchors. Left and right swap within their row and
// centred anchors stay as they are, but only for a label that starts while the language is right
// to left.
TEST_F(LocalizerTest, RichTextMirrorsItsAlignmentOnceWhenItStartsRightToLeft) {
    struct Case {
        TextAnchor before;
        TextAnchor after;
    } cases[] = {
        {TextAnchor::UpperLeft, TextAnchor::UpperRight},
        {TextAnchor::UpperRight, TextAnchor::UpperLeft},
        {TextAnchor::MiddleLeft, TextAnchor::MiddleRight},
        {TextAnchor::MiddleRight, TextAnchor::MiddleLeft},
        {TextAnchor::LowerLeft, TextAnchor::LowerRight},
        {TextAnchor::LowerRight, TextAnchor::LowerLeft},
        {TextAnchor::UpperCenter, TextAnchor::UpperCenter},
        {TextAnchor::MiddleCenter, TextAnchor::MiddleCenter},
        {TextAnchor::LowerCenter, TextAnchor::LowerCenter},
    };
    for (const char* start : {"ar", "it"}) {
        const bool rightToLeft = std::string(start) == "ar";
        Service* s = Service::CreateInstance(start);
        std::vector<LocalizerTextPro*> labels;
        for (const auto& k : cases) {
            auto& l = labelled<LocalizerTextPro, engine::RichText>("hello");
            // Must be set before the step, since mirroring happens when the label starts.
            l.Component()->alignment = k.before;
            labels.push_back(&l);
        }
        app().step();
        for (size_t i = 0; i < labels.size(); ++i) {
            auto* label = labels[i]->Component();
            EXPECT_EQ(label->alignment, rightToLeft ? cases[i].after : cases[i].before) << start << " " << i;
            EXPECT_EQ(label->rightToLeft, rightToLeft) << start;
        }
        // A later change sets the direction of the text but never mirrors again.
        s->ChangeLanguage(rightToLeft ? "it" : "ar");
        for (size_t i = 0; i < labels.size(); ++i) {
            auto* label = labels[i]->Component();
            EXPECT_EQ(label->alignment, rightToLeft ? cases[i].after : cases[i].before) << start << " " << i;
            EXPECT_EQ(label->rightToLeft, !rightToLeft) << start;
        }
        // A literal text follows the language's direction unless it is given its own.
        labels[0]->UpdateText("x");
        EXPECT_EQ(labels[0]->Component()->rightToLeft, !rightToLeft);
        // The explicit argument is the opposite of the current language's direction, so it can
        // only pass if it overrides the language.
        labels[0]->UpdateText("x", TextCase::Normal, rightToLeft);
        EXPECT_EQ(labels[0]->Component()->rightToLeft, rightToLeft);
        // The labels have to be gone before the next round. The step lets the destruction take
        // effect while the service still exists, and the service is then destroyed because a
        // second CreateInstance would return the old one with its old language.
        for (auto* l : labels) engine::SceneObject::destroy(l->object());
        app().step();
        Service::DestroyInstance();
    }
}

TEST_F(LocalizerTest, ImageShowsThePictureOfItsKey) {
    Service* s = Service::CreateInstance("it");
    auto& o = engine::SceneObject::create("Flag");
    auto& image = o.addComponent<engine::Image>();
    auto& localizer = o.addComponent<LocalizerImage>();
    localizer.localizationKey = "picture";
    app().step();
    // Fatal on purpose, as the next line dereferences the sprite.
    ASSERT_NE(image.sprite, nullptr);
    EXPECT_EQ(image.sprite->width(), 2.0f);
    const auto italian = image.sprite;

    s->ChangeLanguage("en");
    ASSERT_NE(image.sprite, nullptr);
    // Both files hold the same bytes, so the comparison is between sprite objects: a different
    // path must give a different sprite.
    EXPECT_NE(image.sprite, italian);

    // A path that finds no picture: one error line, and the image keeps its picture.
    const auto english = image.sprite;
    // Starts after the successful changes, so the list holds nothing but the errors of the French
    // one.
    engine::LogCapture log;
    s->ChangeLanguage("fr");
    EXPECT_EQ(image.sprite, english);
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Sprite not found at path: Pictures/missing_fr."});

    // A null sprite is ignored and does not clear the picture.
    localizer.UpdateSprite(nullptr);
    EXPECT_EQ(image.sprite, english);
    localizer.UpdateSprite(italian);
    EXPECT_EQ(image.sprite, italian);
    localizer.SetPreserveAspect(true);
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_TRUE(localizer.PreserveAspect());
}

// Weak pointers watch the clips without keeping them alive, so expired() shows the moment the last
// owner lets go.
TEST_F(LocalizerTest, AudioReleasesTheClipThatALocalizedClipReplaces) {
    Service* s = Service::CreateInstance("it");
    auto& o = engine::SceneObject::create("Voice");
    auto& source = o.addComponent<engine::AudioSource>();
    std::weak_ptr<const engine::AudioClip> sceneClip;
    {
        // The inner block drops the test's own reference, otherwise the scene clip could never
        // expire.
        auto clip = tone("scene", 2.0f);
        sceneClip = clip;
        source.setClip(clip);
    }
    auto& voice = o.addComponent<LocalizerAudio>();
    voice.localizationKey = "voice";
    app().step();

    // The scene's clip goes as soon as the localized one is in.
    EXPECT_TRUE(sceneClip.expired());
    EXPECT_EQ(source.clip()->name(), "voice_it");
    // A clip loaded through the key sets this flag, and UpdateAudioClip with a clip clears it. The
    // checks below tie it to whether the replaced clip is released.
    EXPECT_TRUE(voice.unloadRequest);
    EXPECT_FLOAT_EQ(voice.AudioClipLength(), 0.5f);
    std::weak_ptr<const engine::AudioClip> italian = source.clip();

    s->ChangeLanguage("en");
    EXPECT_EQ(source.clip()->name(), "voice_en");
    EXPECT_TRUE(italian.expired());
    std::weak_ptr<const engine::AudioClip> english = source.clip();

    // A clip handed in directly does not release the one it replaces.
    auto given = tone("given", 1.0f);
    voice.UpdateAudioClip(given);
    EXPECT_FALSE(voice.unloadRequest);
    EXPECT_EQ(source.clip(), given);
    // The English clip is no longer on the source but is still held, in contrast to the Italian
    // one, which expired on its replacement.
    EXPECT_FALSE(english.expired());
    // Null is ignored here as well, and the given clip stays on the source.
    voice.UpdateAudioClip(nullptr);
    EXPECT_EQ(source.clip(), given);

    // A path that finds no clip: one error line, and the source keeps its clip.
    engine::LogCapture log;
    s->ChangeLanguage("fr");
    EXPECT_EQ(source.clip(), given);
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Audio Clip not found at path: Voices/missing_fr."});

    // The next localized clip lets go of both the given clip (which its owner still holds) and
    // the English one.
    s->ChangeLanguage("it");
    EXPECT_EQ(source.clip()->name(), "voice_it");
    EXPECT_TRUE(english.expired());
    // One owner is left, the local variable, so neither the source nor the localizer still holds
    // the clip.
    EXPECT_EQ(given.use_count(), 1);

    // Volume is clamped to the range 0 to 1: 1.5 reads back as 1 and -0.5 as 0.
    struct Case {
        float set;
        float read;
    } volumes[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}};
    for (const auto& k : volumes) {
        voice.SetVolume(k.set);
        EXPECT_FLOAT_EQ(voice.Volume(), k.read) << k.set;
    }
    // Playback stops when the clip changes and does not restart by itself.
    voice.PlayAudioClip();
    EXPECT_TRUE(voice.IsPlaying());
    s->ChangeLanguage("en");
    EXPECT_FALSE(voice.IsPlaying());
    voice.PlayAudioClip();
    voice.StopAudioClip();
    EXPECT_FALSE(voice.IsPlaying());
}

// Each localizer subscribes to the language event at its start, so the count is 2 after the first
// step. Destroying one must remove its subscription, or the next change would call into a dead
// component.
TEST_F(LocalizerTest, DestroyedLocalizersLeaveTheEvent) {
    Service* s = Service::CreateInstance("it");
    auto& kept = labelled<LocalizerText, engine::Text>("hello");
    auto& gone = labelled<LocalizerText, engine::Text>("hello");
    app().step();
    EXPECT_EQ(s->OnLanguageChanged().Count(), 2u);
    engine::SceneObject::destroy(gone.object());
    app().step();
    EXPECT_EQ(s->OnLanguageChanged().Count(), 1u);
    s->ChangeLanguage("en");
    EXPECT_EQ(kept.DisplayedText(), "Hello");

    // With the service gone first, destroying a localizer is harmless.
    Service::DestroyInstance();
    // The localizer still tries to leave an event that went away with the service, so its clean-up
    // must cope with having no service.
    engine::SceneObject::destroy(kept.object());
    app().step();
}

TEST_F(LocalizerTest, WithoutAServiceTheLabelKeepsItsSceneText) {
    // Created before the label and the step, so it catches the assertion line logged when the
    // localizer starts and finds no service.
    engine::LogCapture log;
    auto& l = labelled<LocalizerText, engine::Text>("hello");
    app().step();
    EXPECT_EQ(l.DisplayedText(), "scene text");
    EXPECT_TRUE(log.contains(
        "Assertion failed: Localization Service not itialized: you must create the instance first!"));
}

}  // namespace
