// The rankings panel in a stand-in menu, with a backend whose answers each test gives: both
// opening paths, the own row, every row kind of the list, the error views, late replies and a
// list of 10,000 players.
#include <gtest/gtest.h>

#include "GoldenImage.hpp"
#include "RankingsFixture.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/Text.hpp"
#include "game/localization/Service.hpp"
#include "game/persistence/PersistenceManager.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"
#include "game/rankings/RankingsHost.hpp"
#include "game/rankings/RankingsPanel.hpp"
#include "game/rankings/ScoreboardItem.hpp"
#include "game/ui/MessageColors.hpp"
#include "game/ui/PopUp_YesNo_Controller.hpp"
#include "game/ui/Popups.hpp"
#include "game/ui/SceneNames.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {
namespace {

using engine::Color;
using testing::findPath;
using testing::kDevice;

// What the main menu does for the panel, and no more.
class StandInMenu : public engine::Component, public RankingsHost {
public:
    engine::Ref<PopUp_Rankings_Controller> panel;
    engine::Ref<engine::SceneObject> popups;
    int closes = 0;
    int tutorials = 0;
    static inline int closesOfAnyMenu = 0;  // still readable once the menu is gone

    // The panel is made active before Initialize, which starts a new load on each opening. Its
    // request reaches the backend before this returns, so tests answer it without stepping a
    // frame.
    void open() {
        panel->object().setActive(true);
        panel->Initialize();
    }
    // The popup hands itself to its button callbacks; the panel's yes and no take nothing, so the
    // lambdas drop that argument.
    void OpenRankingsBlockedPopup(const std::string& text, std::function<void()> yes,
                                  std::function<void()> no) override {
        Popups::open<PopUp_YesNo_Controller>(
            Popups::yesNo(), popups.get(), text, [yes](PopUp_YesNo_Controller&) { yes(); },
            [no](PopUp_YesNo_Controller&) { no(); });
    }
    // Both counters go up before the panel is hidden. Tests compare closes within one menu, and
    // closesOfAnyMenu where the press also replaces the scene and the menu with it.
    void OnRankingsBackButtonPressed() override {
        ++closes;
        ++closesOfAnyMenu;
        panel->object().setActive(false);
    }
    void StartRankingsTutorial() override { ++tutorials; }
};

// The menu component is added first because the panel is built with it as its host. Popups get a
// canvas of their own, which is why their paths start with "Popups/" and not with "Menu Canvas/".
void buildStandInMenu() {
    engine::SceneObject& canvas = UiKit::canvas("Menu Canvas", 0);
    auto& menu = canvas.addComponent<StandInMenu>();
    menu.panel = engine::Ref<PopUp_Rankings_Controller>(&buildRankingsPanel(canvas, menu));
    menu.popups = UiKit::canvas("Popups", 300);
}

// Scores fall by 10 from 100000, so ranking(3) gives 100000, 99990 and 99980. With currentAt set,
// that entry is replaced by the device's own player and nothing is sorted again: ranking(8, 6,
// 520) keeps 520 in seventh place above an eighth player with 99930. Places expected by the tests
// therefore come from the order of the answer, not from the scores. currentAt must be below count;
// -1 leaves the device out.
std::vector<Player> ranking(int count, int currentAt = -1, int32_t currentScore = 1) {
    std::vector<Player> players;
    for (int i = 0; i < count; ++i)
        players.push_back({"other-" + std::to_string(i), "Player" + std::to_string(i + 1), 100000 - i * 10});
    if (currentAt >= 0) players[static_cast<size_t>(currentAt)] = {kDevice, "Alice42", currentScore};
    return players;
}

class RankingsPanelTest : public ::testing::Test {
protected:
    // The assignment builds the new world before it destroys the old one, whose destructor would
    // then clear the new world's scene list and device overrides. A test that opens more than once
    // must call world.reset() first. The prepare function sees the progress record before the
    // first scene starts.
    void open(std::function<void(GameState&)> prepare = {}) {
        world = std::make_unique<testing::RankingsWorld>(testing::WorldOptions{
            {{"Menu Stand-in", buildStandInMenu},
             {Constants::SCENE_NICKNAME, []() { engine::SceneObject::create("Nickname Stand-in"); }}},
            std::move(prepare),
            nullptr});
        // The first scene has to be up before menu() is used, since that looks up "Menu Canvas"
        // and dereferences the result unchecked.
        app().step(2);
        menu().open();
        app().step();
    }
    engine::HeadlessApp& app() { return world->app(); }
    testing::ScriptedBackend& backend() { return world->backend(); }
    StandInMenu& menu() { return *engine::SceneObject::find("Menu Canvas")->component<StandInMenu>(); }
    PopUp_Rankings_Controller& panel() { return *menu().panel; }

    // Which of the four views shows ("none" when the panel is closed).
    std::string view() {
        // A closed panel is told apart first, because its views keep their own active flags while
        // the panel is hidden.
        if (!panel().object().activeSelf()) return "none";
        std::string shown;
        auto add = [&](const engine::Ref<engine::SceneObject>& v, const char* name) {
            // Names of views shown together are joined, as in "loading+ranking", so comparing with
            // a single name also proves that the other three are hidden.
            if (v->activeSelf()) shown += (shown.empty() ? "" : "+") + std::string(name);
        };
        add(panel().loadingContainer, "loading");
        add(panel().rankingsContainer, "ranking");
        add(panel().updateErrorContainer, "update error");
        add(panel().connectionErrorContainer, "connection error");
        return shown;
    }
    std::string ownRow() {
        return panel().positionText->text + " " + panel().nicknameText->text + " " + panel().scoreText->text;
    }
    // Answers the latest GetRankings call, so the panel must already have got past its player
    // request. The two frames come before the tests look up rows.
    void answerRankings(std::vector<Player> players) {
        backend().last("GetRankings").rankingsReceived(std::move(players));
        app().step(2);
    }
    // Gives null when the list has no row object for that index, which is normal for a row out of
    // view, so tests assert the result before using it.
    ScoreboardItem* row(int index) {
        auto* r = panel().rankingScrollView->rowAt(index);
        return r ? dynamic_cast<ScoreboardItem*>(r) : nullptr;
    }

    std::unique_ptr<testing::RankingsWorld> world;
};

// Follows the registered path: the local score of 500 is sent first, the service's answer of 520
// replaces it in memory and in the preferences, and only then is the ranking asked for. The list
// has the device at index 6, hence place 7 in the own row.
TEST_F(RankingsPanelTest, ARegisteredPlayerIsStoredFirstThenRanked) {
    open([](GameState& s) {
        s.IsRegistered = true;
        s.Player = {kDevice, "Alice42", 500};
    });
    EXPECT_EQ(view(), "loading");
    world->picture("rankings_loading");
    ASSERT_EQ(backend().ops(), std::vector<std::string>{"UpdatePlayer"});
    EXPECT_EQ(backend().last("UpdatePlayer").player, (Player{kDevice, "Alice42", 500}));
    backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 520});
    EXPECT_EQ(world->state().Player.Score, 520);
    EXPECT_EQ(world->storedState().Player.Score, 520);
    // No frame was stepped since the answer, so the panel asks for the ranking from within the
    // playerStored callback.
    ASSERT_EQ(backend().ops(), (std::vector<std::string>{"UpdatePlayer", "GetRankings"}));
    EXPECT_EQ(view(), "loading");

    answerRankings(ranking(8, 6, 520));
    EXPECT_EQ(view(), "ranking");
    EXPECT_EQ(ownRow(), "7 Alice42 520");
    EXPECT_EQ(PersistenceManager::instance().Players().size(), 8u);
    EXPECT_EQ(panel().rankingScrollView->rowCount(), 8);
    EXPECT_EQ(menu().tutorials, 1);
    world->picture("rankings_own_row_7");
}

// The service may issue a device its secret in this answer (a player registered before
// secrets): it is kept even when the menu was left before the answer came.
TEST_F(RankingsPanelTest, TheStoredPlayerIsKeptEvenWhenThePanelIsGone) {
    open([](GameState& s) {
        s.IsRegistered = true;
        s.Player = {kDevice, "Alice42", 500};
    });
    // A copy of the call keeps its callbacks at hand after the scene that made it is replaced.
    auto update = backend().last("UpdatePlayer");
    engine::SceneManager::instance().loadScene("1_MainMenu");
    app().step(2);
    update.playerStored({kDevice, "Alice42", 520, "n3w"});
    app().step();
    EXPECT_EQ(world->storedState().Player, (Player{kDevice, "Alice42", 520, "n3w"}));
    // Keeping the player does not depend on the panel, but going on to GetRankings does: with the
    // panel gone, no second call follows.
    EXPECT_EQ(backend().ops(), std::vector<std::string>{"UpdatePlayer"});
}

// An unregistered device is looked up by its identifier instead of sending a score. The found
// player goes into the record, yet IsRegistered stays false, and so the reopening further down
// sends GetPlayer again and not UpdatePlayer.
TEST_F(RankingsPanelTest, AnUnregisteredDeviceTheServiceKnowsIsRankedButStaysUnregistered) {
    open();
    ASSERT_EQ(backend().ops(), std::vector<std::string>{"GetPlayer"});
    EXPECT_EQ(backend().last("GetPlayer").arg, kDevice);
    backend().last("GetPlayer").playerFound(Player{kDevice, "Bob", 300});
    EXPECT_EQ(world->state().Player, (Player{kDevice, "Bob", 300}));
    EXPECT_EQ(world->storedState().Player.Nickname, "Bob");
    EXPECT_FALSE(world->state().IsRegistered);
    answerRankings(ranking(5, 1, 300));
    // The list entry for this device is called "Alice42", so "Bob" shows that the own row takes
    // its name from the record and only its place from the list.
    EXPECT_EQ(ownRow(), "2 Bob 300");

    // Escape closes the panel as its back button does.
    engine::Input::queueKey(engine::Key::Escape, true);
    // A queued key event takes effect in the next frame. The release is queued and stepped too, so
    // that the key is not still down when the panel opens again.
    app().step();
    engine::Input::queueKey(engine::Key::Escape, false);
    app().step();
    EXPECT_EQ(menu().closes, 1);
    EXPECT_EQ(view(), "none");
    // The back button is pressed here with the new request unanswered, so closing has to work from
    // the loading view as well.
    menu().open();
    world->tap("Menu Canvas/Rankings Panel/Back");
    EXPECT_EQ(menu().closes, 2);

    // The next opening asks the service again.
    menu().open();
    EXPECT_EQ(backend().ops().back(), "GetPlayer");
    EXPECT_EQ(view(), "loading");
}

// An empty answer means the service does not know the device, and the panel asks its question
// through the menu. "No" closes the panel and stays in the scene; "Yes" closes it and loads the
// nickname screen. On neither way is a ranking requested, as the final list of calls shows.
TEST_F(RankingsPanelTest, AnUnknownPlayerIsOfferedTheNicknameScreen) {
    open();
    backend().last("GetPlayer").playerFound(std::nullopt);
    app().step();
    auto* popup = findPath("Popups/PopUp YesNo");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->component<PopUp_YesNo_Controller>()->text->text,
              Service::Instance()->GetText("locked_leaderboard_nickname"));
    world->picture("rankings_locked");
    world->tap("Popups/PopUp YesNo/Card/No");
    app().step();
    EXPECT_EQ(menu().closes, 1);
    EXPECT_EQ(view(), "none");
    EXPECT_TRUE(world->activeSceneIs("Menu Stand-in"));

    menu().open();
    backend().last("GetPlayer").playerFound(std::nullopt);
    app().step();
    // The static counter is never reset between tests, so the check is on its growth by one and
    // not on its value.
    const int before = StandInMenu::closesOfAnyMenu;
    world->tap("Popups/PopUp YesNo/Card/Yes");
    app().step(2);
    EXPECT_EQ(StandInMenu::closesOfAnyMenu, before + 1) << "the panel closes before the scene changes";
    EXPECT_TRUE(world->activeSceneIs(Constants::SCENE_NICKNAME));
    EXPECT_EQ(backend().ops(), (std::vector<std::string>{"GetPlayer", "GetPlayer"}));
}

// Each case breaks one step of the load and expects exactly one error line, the matching view, no
// tutorial and a working back button. Without a network the panel gives up before it calls the
// backend, so that case has no call to fail.
TEST_F(RankingsPanelTest, FailuresShowTheirViewAndLogTheCall) {
    struct Case {
        const char* name;
        bool registered;
        bool reachable;
        std::function<void(testing::ScriptedBackend&)> fail;
        const char* line;
        const char* view;
    };
    const Case cases[] = {
        {"no network", true, false, {}, "Internet not reachable error", "connection error"},
        {"UpdatePlayer", true, true, [](auto& b) { b.last("UpdatePlayer").failed("down"); },
         "UpdatePlayer error: down", "update error"},
        {"GetPlayer", false, true, [](auto& b) { b.last("GetPlayer").failed("down"); },
         "GetPlayer error: down", "update error"},
        {"GetRankings", false, true,
         [](auto& b) {
             // GetRankings is sent only after the player request succeeds, so this case has to
             // answer GetPlayer first.
             b.last("GetPlayer").playerFound(Player{kDevice, "Bob", 1});
             b.last("GetRankings").failed("down");
         },
         "GetRankings error: down", "update error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        open([&](GameState& s) {
            s.IsRegistered = c.registered;
            // The world's constructor sets the network reachable and runs this function
            // afterwards, before the app starts. Setting it here is what lets false last until the
            // panel opens.
            engine::Device::overrideReachability(c.reachable);
        });
        if (c.fail) c.fail(backend());
        app().step();
        EXPECT_EQ(world->log.texts(engine::LogLevel::Error), std::vector<std::string>{c.line});
        EXPECT_EQ(view(), c.view);
        if (!c.reachable) {
            EXPECT_TRUE(backend().calls.empty());
        }
        EXPECT_EQ(menu().tutorials, 0);
        world->picture(std::string("rankings_") + (c.reachable ? "update_error" : "connection_error"));
        world->tap("Menu Canvas/Rankings Panel/Back");
        EXPECT_EQ(view(), "none") << "every view has a way back";
    }
}

// A service that holds this device under a secret the saved game lacks refuses its score. The
// ranking still shows (the service's score for the player), with a line above the list saying
// the points were not sent; the list starts below that line. The back button closes the panel,
// and the next opening sends the score again.
TEST_F(RankingsPanelTest, ARefusedScoreIsToldAboveTheRanking) {
    // A refusal with status 403 and "secret" is logged like any other failed update, but the load
    // goes on to GetRankings, where a plain failure such as "down" ends in the update error view.
    open([](GameState& s) {
        s.IsRegistered = true;
        s.Player = {kDevice, "Alice42", 900};
    });
    auto listRect = [&] {
        return panel().rankingScrollView->object().component<engine::RectTransform>()->rect();
    };
    // Measured while the notice is still hidden, as the height the list must return to once a
    // score is accepted.
    const float fullList = listRect().height;
    backend()
        .last("UpdatePlayer")
        .failed(BackendFailure{"This update does not carry the secret", 403, "secret"});
    app().step();
    EXPECT_EQ(world->log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"UpdatePlayer error: This update does not carry the secret"});
    ASSERT_EQ(backend().ops(), (std::vector<std::string>{"UpdatePlayer", "GetRankings"}));
    answerRankings(ranking(8, 6, 520));
    EXPECT_EQ(view(), "ranking");
    world->picture("rankings_score_refused");
    auto* notice = findPath("Menu Canvas/Rankings Panel/Card/Ranking/Score Refused");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->activeInHierarchy());
    auto* words = notice->componentInChildren<engine::Text>();
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text, Service::Instance()->GetText("rankings_score_refused"));
    const engine::Rect line = notice->component<engine::RectTransform>()->rect();
    const engine::Rect list = listRect();
    // Rects grow upwards from y, so y + height is the list's top edge and line.y the bottom edge
    // of the notice.
    EXPECT_LE(list.y + list.height, line.y) << "the list starts below the line";
    // Figures talking over the lower rows shorten the list from below; when they go, it is back
    // under the line.
    panel().keepListAbove(600.0f);
    EXPECT_LT(listRect().height, list.height);
    EXPECT_EQ(listRect().y + listRect().height, list.y + list.height);
    panel().keepListAbove(0.0f);
    EXPECT_EQ(listRect().y, list.y);
    EXPECT_EQ(listRect().height, list.height);
    EXPECT_EQ(world->storedState().Player, (Player{kDevice, "Alice42", 900})) << "the record keeps its score";

    world->tap("Menu Canvas/Rankings Panel/Back");
    EXPECT_EQ(view(), "none");
    menu().open();
    // The refused 900 is sent again because the ranking's 520 for this device never replaced the
    // score in the record.
    EXPECT_EQ(backend().last("UpdatePlayer").player, (Player{kDevice, "Alice42", 900}));
    backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 900});
    answerRankings(ranking(8, 6, 900));
    EXPECT_EQ(view(), "ranking");
    // Closing only hides the panel, so the notice found earlier is still the same object and can
    // be checked after the reopening.
    EXPECT_FALSE(notice->activeInHierarchy());
    EXPECT_EQ(listRect().height, fullList);
}

// The own row's place is the index of the first entry with the same identifier, plus one, and 0
// when there is none. In the first case index 0 differs in case and is passed over, index 2
// matches and gives 3, and index 3 is not reached. Name and score appear even for a missing
// player, and a score of 0 or less is written as "-".
TEST_F(RankingsPanelTest, TheOwnRowFindsThePlayerByTheExactDeviceIdentifier) {
    struct Case {
        const char* name;
        std::vector<Player> players;
        Player player;
        std::string expect;
    };
    std::vector<Player> lookalikes = ranking(4);
    lookalikes[0].DeviceId = "DEVICE-UNDER-TEST";  // differs only in case
    lookalikes[2] = {kDevice, "Alice42", 77};
    lookalikes[3] = {kDevice, "Alice42", 77};  // a second entry of the device: the first counts
    const Case cases[] = {
        {"exact match", lookalikes, {kDevice, "Alice42", 77}, "3 Alice42 77"},
        {"missing", ranking(4), {kDevice, "Alice42", 77}, "0 Alice42 77"},
        {"score 0", ranking(4, 0, 0), {kDevice, "Alice42", 0}, "1 Alice42 -"},
        {"negative score", ranking(4, 3, -5), {kDevice, "Alice42", -5}, "4 Alice42 -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        open([&](GameState& s) {
            s.IsRegistered = true;
            s.Player = c.player;
        });
        backend().last("UpdatePlayer").playerStored(c.player);
        answerRankings(c.players);
        EXPECT_EQ(ownRow(), c.expect);
    }
    // The world of the last case is still open here: index 0 holds the untouched 100000 and index
    // 3 the device's -5.
    EXPECT_EQ(row(0)->scoreText->text, "100000");
    EXPECT_EQ(row(3)->scoreText->text, "-") << "the list shows \"-\" too";
}

// Place and ownership each decide part of a row. The first three places get a medal, a lowered
// white number and the background of their place. The device's own row has white texts, and its
// own background only from fourth place down. In the top three the place's background wins and the
// marker image shows whose row it is, so second place has a marker and seventh has none. Other
// rows below third use the info colour with no images.
TEST_F(RankingsPanelTest, RowsAreDrawnByPlaceAndByWhoseTheyAre) {
    const glm::vec3 lowered(0, -10, 0), level(0.0f);
    const Color white = Color::white(), info = Constants::InfoColor, none = Color::clear();
    struct Case {
        const char* name;
        int currentAt;  // where the current player is in the ranking of 10 (-1: absent)
        int index;      // the row looked at
        Color position, texts, medal, marker, background;
        glm::vec3 positionAt;
        int medalOf;       // starSprites index, -1 none
        int backgroundOf;  // backgroundSprites index, -1 none, 3 the current player's
    };
    const Case cases[] = {
        {"current player second", 1, 1, white, white, white, white, white, lowered, 1, 1},
        {"current player seventh", 6, 6, white, white, none, none, white, level, -1, 3},
        {"first, someone else", 6, 0, white, info, white, none, white, lowered, 0, 0},
        {"third, someone else", 6, 2, white, info, white, none, white, lowered, 2, 2},
        {"fifth, someone else", 6, 4, info, info, none, none, none, level, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        open([](GameState& s) { s.IsRegistered = true; });
        backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 5});
        // The own score is 5 wherever the player stands, so the look of a row can follow only from
        // its index and its identifier.
        answerRankings(ranking(10, c.currentAt, 5));
        if (c.currentAt == 1 && c.index == 1) world->picture("rankings_own_row_2");
        ScoreboardItem* r = row(c.index);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->index, c.index);
        EXPECT_EQ(r->positionText->text, std::to_string(c.index + 1));
        EXPECT_EQ(r->positionText->color, c.position);
        EXPECT_EQ(r->positionText->object().transform().localPosition(), c.positionAt);
        EXPECT_EQ(r->nicknameText->color, c.texts);
        EXPECT_EQ(r->scoreText->color, c.texts);
        EXPECT_EQ(r->positionImage->color, c.medal);
        EXPECT_EQ(r->positionImage->sprite,
                  c.medalOf >= 0 ? r->starSprites[static_cast<size_t>(c.medalOf)] : nullptr);
        EXPECT_EQ(r->infoImage->color, c.marker);
        EXPECT_EQ(r->backgroundImage->color, c.background);
        std::shared_ptr<engine::Sprite> background =
            c.backgroundOf == 3   ? r->currentPlayerBackgroundSprite
            : c.backgroundOf >= 0 ? r->backgroundSprites[static_cast<size_t>(c.backgroundOf)]
                                  : nullptr;
        EXPECT_EQ(r->backgroundImage->sprite, background);
        // The top line is missing in row 0 alone. The rows looked at here end at index 6 of 10, so
        // each still has its bottom line; the last row is checked below.
        EXPECT_EQ(r->topSeparatorImage->object().activeSelf(), c.index != 0);
        EXPECT_TRUE(r->bottomSeparatorImage->object().activeSelf());
        // Done once, after this case's checks, so the extra running time cannot change what they
        // read.
        if (c.currentAt == 1 && c.index == 1) {
            // The panel once its rows are in: medals, the own row, names and scores in columns.
            world->app().runFor(0.6);
            ferlow::testing::expectFrameMatchesGolden(
                std::filesystem::path(FERLOW_TEST_SOURCE_DIR) / "tests/rankings/golden/rankings.png",
                "rankings", "rankings", {540, 960}, {0.003, 2.0});
        }
    }
    // The last row has no line below it; a single row has neither.
    EXPECT_TRUE(row(0));
    // With one player the row is first and last at once and has neither line. With three, index 2
    // keeps its top line and loses the bottom one.
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        world.reset();
        open([](GameState& s) { s.IsRegistered = true; });
        backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 5});
        answerRankings(ranking(count));
        ScoreboardItem* last = row(count - 1);
        ASSERT_TRUE(last);
        EXPECT_FALSE(last->bottomSeparatorImage->object().activeSelf());
        EXPECT_EQ(last->topSeparatorImage->object().activeSelf(), count > 1);
    }
}

// No entry matches the device, so its place is 0, and the score of 0 is written as "-". An empty
// list counts as a loaded ranking and not as an error.
TEST_F(RankingsPanelTest, AnEmptyRankingShowsAnEmptyListAndStillRunsTheTutorial) {
    open([](GameState& s) { s.IsRegistered = true; });
    backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 0});
    answerRankings({});
    EXPECT_EQ(view(), "ranking");
    EXPECT_EQ(ownRow(), "0 Alice42 -");
    EXPECT_TRUE(panel().rankingScrollView->visibleRows().empty());
    EXPECT_EQ(menu().tutorials, 1);
}

// Goes through three late answers: an unknown player after closing, a found player after closing,
// and both callbacks after the scene is gone. The calls are copied because the panel makes newer
// ones before or after the old ones are answered.
TEST_F(RankingsPanelTest, LateRepliesSwitchTheSamePanelAndNothingElse) {
    open();
    auto first = backend().last("GetPlayer");
    world->tap("Menu Canvas/Rankings Panel/Back");
    // Closed: the answer still fills the panel, but puts no question or tutorial over the menu.
    first.playerFound(std::nullopt);
    app().step();
    EXPECT_FALSE(findPath("Popups/PopUp YesNo"));
    menu().open();
    auto second = backend().last("GetPlayer");
    world->tap("Menu Canvas/Rankings Panel/Back");
    second.playerFound(Player{kDevice, "Bob", 3});
    // The found player made even the hidden panel ask for the ranking; otherwise there would be no
    // GetRankings call to answer here.
    answerRankings(ranking(3, 0, 3));
    EXPECT_EQ(menu().tutorials, 0);
    // Shown directly and not through open(), which would start a new load and hide what the late
    // answers left behind.
    menu().panel->object().setActive(true);
    EXPECT_EQ(view(), "ranking");
    EXPECT_EQ(ownRow(), "1 Bob 3");

    // An answer for a panel that is gone (the menu was left) finds nobody.
    menu().open();
    auto third = backend().last("GetPlayer");
    engine::SceneManager::instance().loadScene("1_MainMenu");
    app().step(2);
    // A live panel would log "GetPlayer error: late" for the second callback, so a log emptied
    // here and still empty below shows that nobody handled it.
    world->log.clear();
    third.playerFound(Player{kDevice, "Bob", 3});
    third.failed("late");
    app().step();
    EXPECT_TRUE(world->log.texts(engine::LogLevel::Error).empty());
}

// The ring must turn between two readings during loading and stand still between two readings once
// the ranking shows. The third reading is taken after answerRankings has stepped its frames, so
// the change of view is already over.
TEST_F(RankingsPanelTest, TheSpinnerTurnsWhileLoading) {
    open([](GameState& s) { s.IsRegistered = true; });
    engine::SceneObject& ring = panel().spinnerOuterImage->object();
    const glm::quat before = ring.transform().localRotation();
    app().step(30);
    EXPECT_NE(ring.transform().localRotation(), before);
    backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 5});
    answerRankings(ranking(3));
    const glm::quat shown = ring.transform().localRotation();
    app().step(30);
    EXPECT_EQ(ring.transform().localRotation(), shown);
}

TEST_F(RankingsPanelTest, TenThousandPlayersMakeOnlyTheRowsInView) {
    open([](GameState& s) { s.IsRegistered = true; });
    backend().last("UpdatePlayer").playerStored({kDevice, "Alice42", 5});
    // The device stands at index 9998, next to last, so its row and the last row are both in view
    // at the end of the list.
    answerRankings(ranking(10000, 9998, 5));
    engine::RecyclingListView& list = *panel().rankingScrollView;
    engine::SceneObject& content = list.content->object();
    const size_t made = content.childCount();
    const size_t inView = list.visibleRows().size();
    // Allows one row object more than are in view. An object for each player would make this 10000
    // and fail.
    EXPECT_LE(made, inView + 1);
    EXPECT_GE(inView, 7u);

    // To the end: the same few row objects now show the last players.
    list.setVerticalNormalizedPosition(0.0f);
    // Position 0 is the bottom of the list. The row objects are filled anew for other players
    // after the jump, so texts, colours and separators from their earlier use must all be
    // overwritten.
    app().step(2);
    EXPECT_EQ(content.childCount(), made);
    ASSERT_TRUE(row(9999));
    EXPECT_EQ(row(9999)->nicknameText->text, "Player10000");
    EXPECT_FALSE(row(9999)->bottomSeparatorImage->object().activeSelf());
    ASSERT_TRUE(row(9998));
    EXPECT_EQ(row(9998)->nicknameText->text, "Alice42");
    EXPECT_EQ(row(9998)->nicknameText->color, Color::white());
    world->picture("rankings_own_row_far_down");

    // A finger drag through the list reuses the rows too.
    world->app().drag({540, 900}, {540, 1500}, 12);
    // The frames after the drag let the list come to rest before its rows are counted.
    app().step(30);
    EXPECT_EQ(content.childCount(), made);
    for (int index : list.visibleRows()) {
        ASSERT_TRUE(row(index)) << index;
        // Each row in view must carry the number of its present index; a reused object that kept
        // its old text would show another place.
        EXPECT_EQ(row(index)->positionText->text, std::to_string(index + 1));
    }
}

}  // namespace
}  // namespace ferlow
