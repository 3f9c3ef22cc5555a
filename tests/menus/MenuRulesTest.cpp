// The menus' rules, each shown on the real scenes: the splash's routing, the world pictures,
// the level map's locks, stars, markers, bonus announcement and arrows, the menu's first-time
// dialogues, the settings and the hidden gestures.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuHarness.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/headless/SilentMixer.hpp"
#include "engine/render/Animator.hpp"
#include "engine/storage/Preferences.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/backend/BackendService.hpp"
#include "game/localization/ApplicationInitializer.hpp"
#include "game/localization/Service.hpp"
#include "game/menu/HiddenSpawner.hpp"
#include "game/menu/LanguageToggle.hpp"
#include "game/menu/Level_Progress_Controller.hpp"
#include "game/menu/PopUp_Levels_Controller.hpp"
#include "game/menu/PopUp_Settings_Controller.hpp"
#include "game/menu/UIController.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/puzzle/LevelId.hpp"
#include "game/splash/SplashController.hpp"

namespace {

using ferlow::GameState;
using ferlow::LevelId;
using ferlow::testing::findPath;
using ferlow::testing::MenuHarness;

// A record past the first visit: intro, welcome and rankings button seen, registration offered.
void returning(GameState& s) {
    // No stars or scores are set, so a test starting from this alone finds only the first level of
    // each world open.
    s.NicknameTutorialSeen = s.korvelInfoSeen = s.tutorialWelcomeSeen = s.forcedBootToLevelZero = true;
    s.RankingsButtonTutorialSeen = s.tutorialWorld0Seen = s.tutorialWorld1Seen = true;
}

// Wins the first count regular levels of a world, starting at position 0. The default rating of 4
// counts as three stars, so a count of 8 gives 24. With scored false the levels are won without a
// score, the state the map marks as unranked.
void stars(GameState& s, int world, int count, int rating = 4, bool scored = true) {
    for (int i = 0; i < count; ++i) {
        s.setLevelStars(LevelId::regular(world, i).key(), rating);
        if (scored) s.levelScores.set(LevelId::regular(world, i).key(), 100);
    }
}

// Returns a new copy on each call, with the ids in the order they were recorded. Iterators to be
// compared with each other must therefore come from one stored result.
std::vector<std::string> designEvents(const MenuHarness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.analytics.events())
        if (e.kind == engine::AnalyticsEvent::Kind::Design) out.push_back(e.id);
    return out;
}

// The whole id must match; a prefix such as "tutorial:start" finds nothing.
bool has(const std::vector<std::string>& events, const std::string& id) {
    return std::find(events.begin(), events.end(), id) != events.end();
}

// Dereferences both lookups, so the main menu scene must already be loaded.
ferlow::UIController& menu() {
    return *engine::SceneObject::find("Main Menu Canvas")->component<ferlow::UIController>();
}

// Any world other than 0 is looked up under Efficienza. The name must exist on the map, as the
// result is dereferenced without a check.
engine::SceneObject& button(int world, const std::string& name) {
    return *engine::SceneObject::find("Level Map")
                ->findChild(std::string("Card/Path/Content/") + (world == 0 ? "Biometano/" : "Efficienza/") +
                            name);
}

// Relies on the star toggles being the button's first children, at indices 0 to 2. Only the star's
// own active flag is read, so a closed map does not change the answer.
bool starShown(engine::SceneObject& b, int i) {
    return b.child(i).activeSelf();
}
bool starLit(engine::SceneObject& b, int i) {
    return b.child(i).component<engine::Toggle>()->isOn();
}
// How a level button looks: "open" (full colour, no padlock), "locked" (dimmed, with the padlock),
// or "mixed" when the two disagree.
std::string look(engine::SceneObject& b) {
    // The exact comparisons below work because 1.0 and 0.5 have exact float values. A button with
    // no padlock child at all counts as having no padlock, so it can still be "open".
    const float tint = b.component<engine::Image>()->color.r;
    auto* lock = b.findChild(ferlow::Level_Progress_Controller::LOCK_BADGE);
    const bool padlock = lock && lock->activeSelf();
    if (tint == 1.0f && !padlock) return "open";
    if (tint == 0.5f && padlock) return "locked";
    return "mixed";
}

// A missing popup or label gives a readable placeholder, so a failed comparison says what is wrong
// instead of crashing on null. The text is read even from a hidden popup; use shown() where
// visibility matters.
std::string popupText(const std::string& popup, const std::string& label = "Card/Label") {
    auto* root = engine::SceneObject::find("Popups");
    auto* o = root ? root->findChild(popup + "/" + label) : nullptr;
    return o ? o->component<engine::Text>()->text : std::string("(no popup)");
}

// Counts the backend calls the splash makes.
class CountingBackend : public ferlow::BackendService {
public:
    int calls = 0;
    // What GetPlayer answers; left empty, it stands for a device the service does not know.
    std::optional<ferlow::Player> known;
    // Counts the call but runs neither callback, like the rankings and update calls below. Only
    // GetPlayer gives an answer.
    void ValidateNickname(const std::string&, NicknameChecked, Failed) override { ++calls; }
    // Answers before returning, so the splash gets the result inside its own call and no frames
    // have to pass for it.
    void GetPlayer(const std::string&, PlayerFound ok, Failed) override {
        ++calls;
        ok(known);
    }
    void GetRankings(RankingsReceived, Failed) override { ++calls; }
    void UpdatePlayer(const ferlow::Player&, PlayerStored, Failed) override { ++calls; }
};

// The scene the splash chose, once it has chosen.
std::string splashChoice(MenuHarness& h) {
    // The canvas may not be there yet in the first frames; that counts as no choice yet, the same
    // as an empty scene name.
    auto chosen = [] {
        auto* canvas = engine::SceneObject::find("Splash Canvas");
        return canvas ? canvas->component<ferlow::SplashController>()->nextScene() : std::string();
    };
    // The outcome of the wait is not checked here: if the time runs out, the empty string is
    // returned and fails the caller's comparison with a scene name.
    h.app().runUntil([&] { return !chosen().empty(); }, 120);
    return chosen();
}

}  // namespace

// --- splash ---------------------------------------------------------------------------------

TEST(Splash, RoutesByRegistrationNetworkAndWhatTheServiceKnows) {
    struct Case {
        const char* name;
        bool registered, nicknameSeen, network;
        bool known;
        const char* scene;
        int calls;
    };
    // The call counts matter as much as the scenes. A registered player, or one already offered
    // registration, goes to the menu without asking the service, and without network it is not
    // asked either. Only the last two cases reach it, once each.
    const Case cases[] = {
        {"registered", true, false, true, false, "1_MainMenu", 0},
        {"offered registration", false, true, true, false, "1_MainMenu", 0},
        {"no network", false, false, false, false, "3_Nickname", 0},
        {"unknown device", false, false, true, false, "3_Nickname", 1},
        {"known device", false, false, true, true, "1_MainMenu", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_shared<CountingBackend>();
        if (c.known) backend->known = ferlow::Player{"device", "Known", 1200};
        // Set before the harness is built, so that the splash already sees this network state when
        // it decides.
        engine::Device::overrideReachability(c.network);
        MenuHarness h([&](GameState& s) {
            s.IsRegistered = c.registered;
            s.NicknameTutorialSeen = c.nicknameSeen;
            s.Player.Secret = "h3ld";  // the service issued it to this device's earlier claim
            ferlow::PersistenceManager::instance().setBackendService(backend);
        });
        EXPECT_EQ(splashChoice(h), c.scene);
        EXPECT_EQ(backend->calls, c.calls);
        if (!c.network) {
            EXPECT_TRUE(h.log.contains("Internet not available"));
        }
        if (c.known) {
            EXPECT_TRUE(h.state().IsRegistered);
            // The service's record, with the secret it never sends back.
            EXPECT_EQ(h.state().Player.Nickname, "Known");
            EXPECT_EQ(h.state().Player.Score, 1200);
            EXPECT_EQ(h.state().Player.Secret, "h3ld");
        }
        // The override is global and would leak into later tests. The checks above are EXPECTs,
        // which carry on after a failure, so this line is still reached when one fails.
        engine::Device::overrideReachability(std::nullopt);
    }
}

TEST(Splash, StandsTwoSecondsKeepsTheSavedMuteAndShowsTheIntroductionOnlyOnce) {
    MenuHarness h([](GameState& s) {
        returning(s);
        s.soundActive = s.musicActive = false;  // as a player left them in an earlier run
    });
    ASSERT_TRUE(h.runUntilScene("0_Splash", 60));
    h.app().step(2);
    EXPECT_FALSE(h.shown("Splash Canvas/Play Holder"));
    // The button is checked on both sides of the two-second mark: still hidden after about 1.5
    // seconds, shown after about 2.5.
    h.app().runFor(1.5);
    EXPECT_FALSE(h.shown("Splash Canvas/Play Holder"));  // ready at once, but two seconds first
    h.app().runFor(1.0);
    EXPECT_TRUE(h.shown("Splash Canvas/Play Holder"));
    h.app().step(2);
    ASSERT_TRUE(h.tap("Splash Canvas/Play Holder/Play"));
    EXPECT_FALSE(h.shown("Splash Popups/Popup Intro"));  // seen in an earlier run
    EXPECT_TRUE(h.runUntilScene("1_MainMenu", 300));
    h.app().step(3);
    // plays() lists what was started and heard() only what was audible. The menu music must
    // therefore have been started and yet be silent, which tells a kept mute from music that never
    // began.
    EXPECT_FALSE(engine::SilentMixer::active()->plays("menu").empty());
    EXPECT_TRUE(engine::SilentMixer::active()->heard("menu").empty());
    EXPECT_TRUE(engine::SilentMixer::active()->heard("menu_swipe").empty());
}

TEST(Splash, TheIntroductionsTextsFitAndItsButtonsStandApartInEveryLanguage) {
    for (const std::string lang : {"it", "en", "fr"}) {
        // Only the nickname step is marked as seen, so pressing Play opens the introduction
        // instead of going on to the menu.
        MenuHarness h([](GameState& s) { s.NicknameTutorialSeen = true; }, lang);
        ASSERT_TRUE(h.runUntilScene("0_Splash", 60));
        h.app().step(3);
        ASSERT_TRUE(h.app().runUntil([&] { return h.shown("Splash Canvas/Play Holder/Play"); }, 600));
        ASSERT_TRUE(h.tap("Splash Canvas/Play Holder/Play")) << lang;
        ASSERT_TRUE(h.shown("Splash Popups/Popup Intro")) << lang;
        // Gives the popup time to finish opening, so that the rectangles measured below are the
        // final ones.
        h.app().runFor(1.0);
        const std::string card = "Splash Popups/Popup Intro/Card/";
        // Does not check that the part exists; the loop below asserts all four names before this
        // is first used.
        auto box = [&](const std::string& name) {
            return findPath(card + name)->component<engine::RectTransform>()->rect();
        };
        for (const char* name : {"Title", "Text", "Visit Site", "Close"}) {
            engine::SceneObject* part = findPath(card + name);
            ASSERT_NE(part, nullptr) << name;
            // Searching the children as well lets one loop serve plain texts and buttons, whose
            // label sits on an object below them. The text is then measured against its own
            // label's rectangle, not the button's.
            auto labels = part->componentsInChildren<engine::Text>();
            ASSERT_FALSE(labels.empty()) << name;
            const engine::Rect r = labels.front()->object().component<engine::RectTransform>()->rect();
            // Lays the text out for the rectangle at scale 1; a height or width beyond the
            // rectangle means that this language's wording spills over.
            const auto& laid = labels.front()->layoutFor(r, 1.0f);
            EXPECT_LE(laid.height, r.height) << lang << " " << name;
            EXPECT_LE(laid.width, r.width) << lang << " " << name;
        }
        // Top to bottom, each part below the one before; the focus ring reaches 34 units out.
        const engine::Rect title = box("Title"), text = box("Text"), visit = box("Visit Site"),
                           close = box("Close");
        auto gap = [](const engine::Rect& upper, const engine::Rect& lower) {  // canvas y points up
            // A rectangle's y is its lower edge, so this is the upper part's bottom minus the
            // lower part's top. With the upper at y 500 and the lower at y 400 with height 60, the
            // gap is 500 - 460 = 40; a negative result is an overlap.
            return upper.y - (lower.y + lower.height);
        };
        EXPECT_GE(gap(title, text), 0.0f) << lang;
        EXPECT_GE(gap(text, visit), 0.0f) << lang;
        // The two buttons need more than the ring's 34 units, otherwise the ring around one would
        // touch the other.
        EXPECT_GT(gap(visit, close), 34.0f) << lang;
    }
}

// --- main menu ------------------------------------------------------------------------------

TEST(MainMenu, WorldPicturesGrowWithTheLevelsWonWithoutAGap) {
    struct Case {
        std::vector<int> won;  // positions in the first world
        int picture;
    };
    // The picture is one more than the unbroken run of wins from position 0, and at most 12.
    // Winning 0 to 4, 7 and 8 gives a run of 5 and picture 6; winning only 1 and 2 gives a run of
    // 0 and picture 1. Eleven and twelve wins both show picture 12.
    const Case cases[] = {{{}, 1},
                          {{0, 1, 2, 3, 4, 7, 8}, 6},
                          {{1, 2}, 1},
                          {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
                          {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 12}};
    for (const Case& c : cases) {
        // The rule needs nothing but the record, so no harness or scene is started here.
        GameState s;
        for (int p : c.won) s.setLevelStars(LevelId::regular(0, p).key(), 1);
        EXPECT_EQ(ferlow::UIController::worldPictureNumber(s, 0), c.picture);
        // Wins in the first world must leave the second world's picture at its first stage.
        EXPECT_EQ(ferlow::UIController::worldPictureNumber(s, 1), 1);
    }
}

TEST(MainMenu, ReturningFromTheSecondWorldReopensItsMapWithTheUnlockSound) {
    MenuHarness h([](GameState& s) {
        returning(s);
        stars(s, 1, 1);
        // Names the world whose map the menu opens by itself on arrival; -1 stands for none.
        s.menuOpenDirectSection = 1;
    });
    ASSERT_TRUE(h.reachMenu());
    h.app().step(3);
    EXPECT_TRUE(h.shown("Level Map"));
    EXPECT_TRUE(h.shown("Level Map/Card/Path/Content/Efficienza"));
    EXPECT_FALSE(h.shown("Level Map/Card/Path/Content/Biometano"));
    // The harness is built without a language here, and the titles and messages expected in such
    // tests are the English ones.
    EXPECT_EQ(engine::SceneObject::find("Level Map")
                  ->component<ferlow::PopUp_Levels_Controller>()
                  ->sectionTitle->text,
              "Energy Efficiency");
    EXPECT_FALSE(engine::SilentMixer::active()->plays("level_unlock").empty());
    // The second level of that world has just become reachable: it pulses.
    EXPECT_TRUE(button(1, "Level 2").component<engine::Animator>()->enabled());
    EXPECT_FALSE(button(1, "Level 3").component<engine::Animator>()->enabled());
}

TEST(MainMenu, TheLockedPageSaysMoreIsComingAndOpensNoMap) {
    MenuHarness h(returning);
    ASSERT_TRUE(h.reachMenu());
    // Index 2 is the page after the two worlds. It has no map, so the menu answers with a message
    // and must not remember it as a section to reopen.
    menu().onOpenLevels(2);
    h.app().step(2);
    EXPECT_FALSE(h.shown("Level Map"));
    EXPECT_EQ(popupText("PopUp OK"), "More worlds coming soon!");
    EXPECT_EQ(h.state().menuOpenDirectSection, -1);
}

TEST(MainMenu, BothEpiloguesAreHandedOverInOneStartFirstWorldFirst) {
    MenuHarness h([](GameState& s) {
        returning(s);
        // Twelve wins complete a world's regular levels. With both worlds complete and neither
        // epilogue seen, both fall due at the same start.
        stars(s, 0, 12);
        stars(s, 1, 12);
    });
    ASSERT_TRUE(h.reachMenu());
    h.app().step(2);
    // Kept in one local, because first and second are iterators and can only be compared within
    // the same vector.
    const auto events = designEvents(h);
    auto first = std::find(events.begin(), events.end(), "tutorial:start:epilogue:biometano");
    auto second = std::find(events.begin(), events.end(), "tutorial:start:epilogue:efficienza");
    ASSERT_NE(first, events.end());
    ASSERT_NE(second, events.end());
    EXPECT_LT(first, second);
    // Both are marked as seen as soon as they are handed over, before the player has read either
    // of them.
    EXPECT_TRUE(h.state().epilogueBiometanoSeen && h.state().epilogueEfficienzaSeen);
    ASSERT_TRUE(h.finishDialogues());
    EXPECT_TRUE(has(designEvents(h), "tutorial:finish:epilogue:efficienza"));
}

TEST(MainMenu, TheFirstWorldIsIntroducedOnlyAfterItsFirstLevel) {
    MenuHarness h([](GameState& s) {
        returning(s);
        // Takes back two flags that returning() sets, so that both introductions are still to
        // come.
        s.tutorialWorld0Seen = s.tutorialWorld1Seen = false;
    });
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenLevels(0);
    // No level of the first world is won yet, so opening its map must neither start nor use up the
    // introduction.
    EXPECT_FALSE(h.state().tutorialWorld0Seen);
    menu().onCloseLevels();
    // Closing the map clears the remembered section, so a later arrival at the menu does not open
    // it again.
    EXPECT_EQ(h.state().menuOpenDirectSection, -1);
    menu().onOpenLevels(1);  // the second world's introduction comes on its first opening
    EXPECT_TRUE(h.state().tutorialWorld1Seen);
    EXPECT_TRUE(has(designEvents(h), "tutorial:start:world:efficienza"));
    EXPECT_TRUE(h.finishDialogues());
}

// --- level map ------------------------------------------------------------------------------

TEST(LevelMap, WithNoStarsOnlyEachWorldsFirstLevelIsOpen) {
    MenuHarness h(returning);
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenLevels(0);
    h.app().step(2);
    EXPECT_EQ(look(button(0, "Level 1")), "open");
    for (const char* locked : {"Level 2", "Level 12", "Bonus 1", "Bonus 2"})
        EXPECT_EQ(look(button(0, locked)), "locked");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(starShown(button(0, "Level 1"), i));  // no stars: none shown
    // A locked button still takes clicks: it explains itself in a message and leaves
    // currentPlayLevel at -1, meaning no level was chosen.
    button(0, "Level 2").component<engine::Button>()->click();
    h.app().step(2);
    EXPECT_EQ(popupText("PopUp OK"), "This level is still locked: finish the one before it first!");
    EXPECT_EQ(h.state().currentPlayLevel, -1);

    menu().onCloseLevels();
    menu().onOpenLevels(1);
    button(1, "Level 1").component<engine::Button>()->click();
    // Regular levels are numbered on across the worlds: the first holds 0 to 11, so the second
    // world's first level is 12.
    EXPECT_EQ(h.state().currentPlayLevel, 12);  // no star in the first world needed
}

TEST(LevelMap, EachWorldsTitleFitsBesideTheCloseButtonInEveryLanguage) {
    for (const std::string lang : {"it", "en", "fr"}) {
        MenuHarness h(returning, lang);
        ASSERT_TRUE(h.reachMenu());
        // Both maps are opened in turn in the same menu, so the title is also measured after a
        // change of world.
        for (int world : {0, 1}) {
            menu().onOpenLevels(world);
            h.app().step(2);
            auto* title = findPath("Level Map/Card/Title")->componentsInChildren<engine::Text>().front();
            const engine::Rect box = title->object().component<engine::RectTransform>()->rect();
            EXPECT_LE(title->layoutFor(box, 1.0f).width, box.width) << lang << " " << title->text;
            const engine::Rect close =
                findPath("Level Map/Card/Close")->component<engine::RectTransform>()->rect();
            // The right edge of the title's box may at most touch the left edge of the close
            // button.
            EXPECT_LE(box.x + box.width, close.x) << lang;
            menu().onCloseLevels();
        }
    }
}

TEST(LevelMap, StarsMarkersAndTintsFollowTheRecord) {
    MenuHarness h([](GameState& s) {
        returning(s);
        s.setLevelStars(LevelId::regular(0, 0).key(), 4);
        s.levelScores.set(LevelId::regular(0, 0).key(), 300);
        s.setLevelStars(LevelId::regular(0, 1).key(), 2);  // won before scores were kept
    });
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenLevels(0);
    h.app().step(2);
    engine::SceneObject& first = button(0, "Level 1");
    engine::SceneObject& second = button(0, "Level 2");
    // A rating of 4 lights all three stars, while the 2 on the next level lights only the first
    // two and still shows the third unlit.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(starShown(first, i) && starLit(first, i));
    EXPECT_TRUE(starLit(second, 0) && starLit(second, 1) && !starLit(second, 2));
    // The marker is a child that exists only on levels won without a score, so its absence is
    // checked with null and not with an active flag.
    EXPECT_EQ(first.findChild("Unranked"), nullptr);
    EXPECT_NE(second.findChild("Unranked"), nullptr);
    // Any win opens the next level, even one without a score; Level 4 waits for Level 3, which now
    // pulses as the next to play.
    EXPECT_EQ(look(button(0, "Level 3")), "open");
    EXPECT_EQ(look(button(0, "Level 4")), "locked");
    EXPECT_TRUE(button(0, "Level 3").component<engine::Animator>()->enabled());
}

TEST(LevelMap, TheFirstBonusNeedsTwentyFourStarsAndTheWorldsLastLevel) {
    MenuHarness h([](GameState& s) {
        returning(s);
        // Eleven levels at three stars pass the 24 needed, so the missing last level is the only
        // thing that can keep the bonus locked.
        stars(s, 0, 11);  // 33 stars, but the twelfth level never won
    });
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenLevels(0);
    h.app().step(2);
    EXPECT_EQ(look(button(0, "Bonus 1")), "locked");
    button(0, "Bonus 1").component<engine::Button>()->click();
    h.app().step(2);
    // Bonus levels have their own popup, separate from the "PopUp OK" that regular locked levels
    // use, because it also shows the star count.
    EXPECT_EQ(popupText("PopUp BonusLevelBlocked"),
              "To unlock this bonus level, finish the level before it and collect 24 stars in this world. "
              "Your stars:");
    auto* count = engine::SceneObject::find("Popups")->findChild("PopUp BonusLevelBlocked/Card/Stars/Number");
    // The number is rich text, so the bold tags are part of the stored string. It shows the whole
    // total of 33, not a count capped at 24.
    EXPECT_EQ(count->component<engine::RichText>()->text, "<b>x 33</b>");
    EXPECT_EQ(h.state().currentPlayLevel, -1);
}

TEST(LevelMap, ANewlyOpenBonusLevelIsAnnouncedOnce) {
    MenuHarness h([](GameState& s) {
        returning(s);
        // Eight levels at three stars give 24, and one more star from the last level makes 25.
        // That is enough for the first bonus but one short of the 26 for the second. Positions 8
        // to 10 stay unwon, as only the last level is asked for.
        stars(s, 0, 8);                                     // 24 stars
        s.setLevelStars(LevelId::regular(0, 11).key(), 1);  // and the last level won (25)
        s.levelScores.set(LevelId::regular(0, 11).key(), 10);
        // Marked as seen so that the world's epilogue cannot come between the test and the
        // announcement.
        s.epilogueBiometanoSeen = true;
    });
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenLevels(0);
    h.app().step(2);
    EXPECT_EQ(popupText("PopUp OK"), "Well done! You’ve unlocked a bonus level!");
    EXPECT_TRUE(button(0, "Bonus 1").component<engine::Animator>()->enabled());
    EXPECT_EQ(look(button(0, "Bonus 1")), "open");
    EXPECT_EQ(look(button(0, "Bonus 2")), "locked");  // 26 stars and a won first bonus
    ASSERT_TRUE(h.tap("Popups/PopUp OK/Card/OK"));
    h.app().runFor(0.3);  // the popup eases out
    // The record now holds the bonus as unlocked with no stars, so being open is kept apart from
    // being won. Opening the map a second time must then announce nothing.
    EXPECT_FALSE(h.state().getLevelLockStatus(LevelId::bonus(0, 0).key()));
    EXPECT_EQ(h.state().getLevelStars(LevelId::bonus(0, 0).key()), 0);

    menu().onCloseLevels();
    menu().onOpenLevels(0);
    h.app().step(2);
    EXPECT_FALSE(h.shown("Popups/PopUp OK"));
    button(0, "Bonus 1").component<engine::Button>()->click();
    // Bonus levels are numbered apart from the regular ones; the first world's first bonus is 100.
    EXPECT_EQ(h.state().currentPlayLevel, 100);
}

TEST(LevelMap, ArrowsTellWhereMoreOfThePathLies) {
    MenuHarness h(returning);
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenLevels(0);
    auto& levels = *engine::SceneObject::find("Level Map")->component<ferlow::PopUp_Levels_Controller>();
    struct Case {
        float position;
        bool top, bottom;
    };
    // An arrow shows only where there is more path: at the top (1) just the lower one, at the
    // bottom (0) just the upper one, and in between both.
    for (const Case& c : {Case{1.0f, false, true}, Case{0.0f, true, false}, Case{0.5f, true, true}}) {
        levels.levelScrollRect->stopMovement();
        levels.levelScrollRect->setVerticalNormalizedPosition(c.position);
        // Called directly, so the arrows are brought up to date for this position without waiting
        // for a frame.
        levels.OnScrollRectValueChanged();
        EXPECT_EQ(levels.topArrowImage->object().activeSelf(), c.top) << c.position;
        EXPECT_EQ(levels.bottomArrowImage->object().activeSelf(), c.bottom) << c.position;
    }
}

// --- settings -------------------------------------------------------------------------------

// Opening the popup shows what is stored and changes nothing: a "lang" written on opening made
// the game stop following the device's language, and switches set to their stored state
// reported changes the player never made.
TEST(Settings, OpeningThePopupWritesAndReportsNothing) {
    // Both stored states are tried, because a switch that starts in the other position would only
    // report a false change for one of them.
    for (const bool on : {true, false}) {
        MenuHarness h(
            [on](GameState& s) {
                returning(s);
                s.soundActive = s.musicActive = s.notificationsActive = on;
            },
            "it");
        // Removed after the harness is built and before the menu is reached, so if the key exists
        // at the end, the game itself wrote it.
        engine::Preferences::deleteKey("lang");  // the game follows the device's language
        ASSERT_TRUE(h.reachMenu()) << on;
        // Counted once the menu stands, so the events of the start are left out of the comparison.
        const size_t eventsBefore = designEvents(h).size();
        ASSERT_TRUE(h.tap("Main Menu Canvas/Settings")) << on;
        h.app().step(2);
        auto& settings =
            *engine::SceneObject::find("Settings Popup")->component<ferlow::PopUp_Settings_Controller>();
        EXPECT_EQ(settings.sound->isOn(), on);
        EXPECT_EQ(settings.music->isOn(), on);
        EXPECT_EQ(settings.notifications->isOn(), on);
        EXPECT_TRUE(settings.itLangToggle->Toggle()->isOn());
        EXPECT_TRUE(settings.itLangToggle->Tickmark()->object().activeSelf());
        EXPECT_FALSE(settings.enLangToggle->Tickmark()->object().activeSelf());
        EXPECT_FALSE(engine::Preferences::hasKey("lang")) << on;
        EXPECT_EQ(designEvents(h).size(), eventsBefore) << on;
        EXPECT_EQ(h.state().soundActive, on);
    }
}

TEST(Settings, SoundOffIsStoredSilencedAndReported) {
    MenuHarness h(returning);
    ASSERT_TRUE(h.reachMenu());
    menu().onOpenSettings();
    h.app().step(2);
    auto& settings =
        *engine::SceneObject::find("Settings Popup")->component<ferlow::PopUp_Settings_Controller>();
    EXPECT_TRUE(settings.sound->isOn());
    // Changing the switch stands for the player's press: it stores the setting and sends the
    // event.
    settings.sound->setIsOn(false);
    EXPECT_FALSE(h.state().soundActive);
    // The event gives the mute state, the opposite of the switch: sound off is reported as mute
    // True, and music back on, below, as mute False.
    EXPECT_TRUE(has(designEvents(h), "settings:popup:sfx:mute:True"));
    // Switched off first, so that switching it on again is a real change to report.
    settings.music->setIsOn(false);
    settings.music->setIsOn(true);
    EXPECT_TRUE(h.state().musicActive);
    EXPECT_TRUE(has(designEvents(h), "settings:popup:bgm:mute:False"));
    // Drops the sounds recorded so far, so the check below judges only the page change made after
    // muting.
    engine::SilentMixer::active()->clear();
    menu().onChangePage(1);
    EXPECT_TRUE(engine::SilentMixer::active()->heard("menu_swipe").empty());
    settings.notifications->setIsOn(false);
    EXPECT_FALSE(h.state().notificationsActive);
}

TEST(Settings, ALanguageChangesEveryTextAtOnceAndIsKeptForTheNextStart) {
    MenuHarness h(returning, "it");
    ASSERT_TRUE(h.reachMenu());
    // Read again after the language changes, without reopening the menu, to show that texts
    // already on screen follow at once.
    EXPECT_EQ(menu().view().sectionTitle->text, "Biometano");
    menu().onOpenSettings();
    h.app().step(2);
    auto& settings =
        *engine::SceneObject::find("Settings Popup")->component<ferlow::PopUp_Settings_Controller>();
    EXPECT_TRUE(settings.itLangToggle->Toggle()->isOn());
    EXPECT_FALSE(settings.enLangToggle->Toggle()->isOn());
    ASSERT_TRUE(h.tap("Settings Popup/Card/Languages/Language en"));
    h.app().step(2);
    EXPECT_EQ(menu().view().sectionTitle->text, "Biomethane");
    EXPECT_EQ(engine::Preferences::getString("lang"), "en");
    // The languages exclude each other: choosing English must also switch Italian off and hide its
    // selection mark.
    EXPECT_FALSE(settings.itLangToggle->Toggle()->isOn());
    EXPECT_FALSE(settings.itLangToggle->Selection()->object().activeSelf());
    EXPECT_TRUE(settings.enLangToggle->Tickmark()->object().activeSelf());
    // Choosing the current language again writes it again and changes nothing on screen.
    settings.enLangToggle->SetToggleOn(true);
    EXPECT_EQ(menu().view().sectionTitle->text, "Biomethane");
    EXPECT_EQ(ferlow::Service::Instance()->CurrentLanguage(), "en");
    std::string systemLanguage;
    // Asks the question a new start would ask. The stored "en" must win, although this harness was
    // started in Italian.
    EXPECT_EQ(ferlow::ApplicationInitializer::ChooseStartLanguage(systemLanguage), "en");  // the next start
}

// --- hidden gestures ------------------------------------------------------------------------

TEST(HiddenGestures, TheLastSwipesAreComparedWhereverTheSequenceStarts) {
    MenuHarness h(returning);
    ASSERT_TRUE(h.runUntilScene("0_Splash", 60));
    using D = ferlow::SwipeDirection;
    struct Case {
        std::vector<D> sequence, swipes;
        int firesAfter;  // 0: never
    };
    // In the second case the Left breaks the first two Ups, and the last four swipes match only at
    // the seventh. In the third, a sequence of a single swipe never fires, however often that
    // swipe is made.
    const Case cases[] = {
        {{D::Up, D::Up, D::Down, D::Down}, {D::Left, D::Up, D::Up, D::Down, D::Down}, 5},
        {{D::Up, D::Up, D::Down, D::Down}, {D::Up, D::Up, D::Left, D::Up, D::Up, D::Down, D::Down}, 7},
        {{D::Up}, {D::Up, D::Up, D::Up}, 0},
    };
    for (const Case& c : cases) {
        // As a scene builder would: the fields are set before the components wake.
        engine::SceneManager::instance().beginBatch();
        auto& o = engine::SceneObject::create("Trigger");
        auto& dormant = o.addComponent<engine::Animator>();
        // The disabled animator is the thing to be spawned; finding it enabled later is how the
        // test knows that the sequence fired.
        dormant.setEnabled(false);
        auto& spawner = o.addComponent<ferlow::HiddenSpawner>();
        spawner.sequence = c.sequence;
        spawner.whatToSpawn = &dormant;
        engine::SceneManager::instance().endBatch();
        h.app().step(2);
        int fired = 0;
        for (size_t i = 0; i < c.swipes.size(); ++i) {
            // The spawner may be gone once it has fired, so the component is looked up again
            // before the reference is used for the remaining swipes.
            if (o.component<ferlow::HiddenSpawner>()) spawner.HandleSwipe({}, 1.0f, c.swipes[i]);
            // Keeps the number of the first swipe that fired, counted from 1, so that 0 can mean
            // never.
            if (!fired && dormant.enabled()) fired = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(fired, c.firesAfter);
        engine::SceneObject::destroy(o);
        // One frame lets the removal take effect before the next case creates another "Trigger".
        h.app().step();
    }
}

TEST(HiddenGestures, TheUnlockSequenceGivesEveryLevelThreeStars) {
    MenuHarness h(returning);
    ASSERT_TRUE(h.reachMenu());
    h.app().step(2);
    auto spawners = engine::SceneObject::find("Hidden Gestures")->components<ferlow::HiddenSpawner>();
    // An ASSERT, because the code below indexes the first spawner and would read past an empty
    // list.
    ASSERT_EQ(spawners.size(), 2u);
    for (auto* s : spawners) EXPECT_GE(s->sequence.size(), 6u);
    // Plays back the spawner's own stored sequence, so the test still holds if the gesture is
    // changed.
    for (auto d : spawners[0]->sequence) spawners[0]->HandleSwipe({}, 1.0f, d);
    h.app().step(2);
    for (const LevelId& level : LevelId::all()) {
        // The second bonus level of each world is the exception to the three stars and stays at
        // none.
        const bool none = level == LevelId::bonus(0, 1) || level == LevelId::bonus(1, 1);
        EXPECT_EQ(h.state().getLevelStars(level.key()), none ? 0 : 3) << level.key();
    }
    EXPECT_TRUE(h.state().tutorialGameNeonSeen);
    ASSERT_TRUE(h.finishDialogues());
    // Once the dialogue that the gesture sets off is finished, the game goes back to the splash.
    EXPECT_TRUE(h.runUntilScene("0_Splash", 300));
}
