/*
 * Builds the object tree of the rankings panel in code and hands its parts to the controller that
 * drives them. buildRankingsPanel makes the title, the card with its four views and the back
 * button, and stores handles to the changing parts in PopUp_Rankings_Controller, which later
 * switches the views and writes the own row. buildRow makes the template for list rows, whose
 * contents ScoreboardItem::Reload fills in. Heads, own row and list rows take their columns from
 * the same helper, so a change to one column's place moves it in all three.
 */
#include "game/rankings/RankingsPanel.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RecyclingListView.hpp"
#include "engine/ui/Text.hpp"
#include "game/rankings/PopUp_Rankings_Controller.hpp"
#include "game/rankings/ScoreboardItem.hpp"
#include "game/ui/MessageColors.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {

using engine::Color;
using engine::TextAnchor;

namespace {

// Shared by the heads, the own row and the list. The column offsets are measured from a row's
// edges, so the three line up only while they have this same width.
constexpr float kListWidth = 940.0f;
const Color kSeparator = Color::rgb(0xc9d6e6);
const Color kHead = Color::rgb(0x6b7d93);

// The three columns of a row and of the heads: position, nickname, score.
struct Columns {
    static constexpr float PositionCentre = 95.0f;
    static constexpr float NicknameLeft = 190.0f;
    static constexpr float ScoreWidth = 200.0f;
    static constexpr float RightMargin = 48.0f;
};

// The values serve as indices into kAlign, the text array in rowTexts and headKeys in
// buildRankingsPanel. Reordering them means reordering those tables too.
enum Column { Position, Nickname, Score };

// Where a column sits in a row (or in the heads above the list); a rectangle anchored at the
// row's left or right edge has its pivot there too.
engine::RectTransform& column(engine::SceneObject& row, Column which) {
    // What the other columns leave: 940 - 190 - 200 - 48 - 10 = 492. Names run from 190 to 682 and
    // the score column starts at 940 - 48 - 200 = 692, so the last 10 is the gap between them.
    const float nicknameWidth =
        kListWidth - Columns::NicknameLeft - Columns::ScoreWidth - Columns::RightMargin - 10;
    switch (which) {
        case Position:
            // 85 is half the width of 170: the column spans 10 to 180, centred on 95. The medal in
            // buildRow is centred on the same 95 and must move with it.
            return UiKit::rect("Position", &row, {0.0f, 0.5f}, {Columns::PositionCentre - 85, 0}, {170, 100});
        case Nickname:
            // Pivot at the left edge: the names start where the column does, in every row.
            return UiKit::rect("Nickname", &row, {0.0f, 0.5f}, {Columns::NicknameLeft, 0},
                               {nicknameWidth, 100});
        // Score is built after the switch, so that the function returns a rectangle on every path.
        case Score:
            break;
    }
    // Anchored at the right edge, the pivot there too.
    return UiKit::rect("Score", &row, {1.0f, 0.5f}, {-Columns::RightMargin, 0}, {Columns::ScoreWidth, 100});
}

constexpr TextAnchor kAlign[] = {TextAnchor::MiddleCenter, TextAnchor::MiddleLeft, TextAnchor::MiddleRight};

// Plain pointers to labels owned by the row's objects; the callers turn them into Refs at once.
struct RowTexts {
    engine::Text* position;
    engine::Text* nickname;
    engine::Text* score;
};

// The labels start without text. In list rows ScoreboardItem::Reload writes them, in the own row
// the controller does when a ranking arrives.
RowTexts rowTexts(engine::SceneObject& row, float fontSize, Color colour) {
    engine::Text* t[3];
    for (Column c : {Position, Nickname, Score})
        t[c] = &UiKit::label(&column(row, c).object(), "", fontSize, kAlign[c], colour, true);
    return {t[Position], t[Nickname], t[Score]};
}

// A picture spread over the row, inset by 6 on two sides. With an empty picture name the image
// gets no sprite here and waits for one from outside. It takes no presses.
engine::Image& layer(engine::SceneObject& row, const char* name, const std::string& picture) {
    auto& rect = UiKit::fill(name, &row, {0, 6, 0, 6});
    auto& image = rect.object().addComponent<engine::Image>();
    if (!picture.empty()) image.sprite = UiKit::sprite(picture);
    image.raycastTarget = false;
    return image;
}

// anchorY is 1 for the row's top edge and 0 for its bottom edge. Using it as the pivot as well
// keeps the 3-unit line inside the row instead of straddling the edge. At 940 - 80 = 860 wide it
// stops 40 short of either side.
engine::Image& separator(engine::SceneObject& row, const char* name, float anchorY) {
    auto& rect = UiKit::rect(name, &row, {0.5f, anchorY}, {0, 0}, {kListWidth - 80, 3});
    rect.pivot = {0.5f, anchorY};
    auto& image = rect.object().addComponent<engine::Image>();
    image.color = kSeparator;
    image.raycastTarget = false;
    return image;
}

// Fills in the template's root. ScoreboardItem finds its parts through the handles set here, so a
// part added to the row needs a handle there before Reload can change it.
void buildRow(engine::SceneObject& root) {
    root.addComponent<engine::RectTransform>();
    auto& item = root.addComponent<ScoreboardItem>();
    // Places count from 1 in the picture names but from 0 in the vectors: the medal of place 1
    // lands at index 0, which is the row index Reload looks it up by.
    for (int place = 1; place <= 3; ++place) {
        item.starSprites.push_back(UiKit::sprite("UI/Rankings/rank_medal_" + std::to_string(place)));
        item.backgroundSprites.push_back(UiKit::sprite("UI/Rankings/rank_row_" + std::to_string(place)));
    }
    item.currentPlayerBackgroundSprite = UiKit::sprite("UI/Rankings/rank_row_current");
    item.backgroundImage = engine::Ref<engine::Image>(&layer(root, "Background", ""));
    item.infoImage = engine::Ref<engine::Image>(&layer(root, "Marker", "UI/Rankings/rank_marker_current"));
    item.topSeparatorImage = engine::Ref<engine::Image>(&separator(root, "Separator Above", 1.0f));
    item.bottomSeparatorImage = engine::Ref<engine::Image>(&separator(root, "Separator Below", 0.0f));
    // 56 is half the medal's width of 112, which centres it on the position column. Its first
    // picture is a placeholder: Reload swaps it for the place's own medal, or clears it from the
    // fourth row on.
    engine::Image& medal = UiKit::picture("Medal", &root, {0.0f, 0.5f}, {Columns::PositionCentre - 56, 0},
                                          {112, 126}, "UI/Rankings/rank_medal_1");
    item.positionImage = engine::Ref<engine::Image>(&medal);
    RowTexts texts = rowTexts(root, item.fontSize, Constants::InfoColor);
    item.positionText = engine::Ref<engine::Text>(texts.position);
    item.nicknameText = engine::Ref<engine::Text>(texts.nickname);
    item.scoreText = engine::Ref<engine::Text>(texts.score);
}

// A view of the card: a picture (or the spinner), a line of explanation under it.
engine::SceneObject& messageView(engine::SceneObject& card, const char* name, const std::string& picture,
                                 const std::string& key) {
    // The explanation comes from a localization key. A caller that passes no picture name keeps
    // the space above the text free, as the loading view does for its spinner.
    auto& view = UiKit::fill(name, &card);
    if (!picture.empty())
        UiKit::picture("Picture", &view.object(), {0.5f, 0.5f}, {0, 220}, {400, 300}, picture);
    auto& text = UiKit::rect("Explanation", &view.object(), {0.5f, 0.5f}, {0, -80}, {820, 260});
    UiKit::localizedLabel(&text.object(), key, 50, TextAnchor::MiddleCenter, UiKit::Ink, true);
    return view.object();
}

}  // namespace

engine::Prefab RankingsPanel::row() {
    return engine::Prefab("Scoreboard Item", buildRow);
}

// Builds everything first and leaves the panel inactive; the controller's handles are complete by
// the time it is returned.
PopUp_Rankings_Controller& buildRankingsPanel(engine::SceneObject& parent, engine::Component& host) {
    auto& panelRect = UiKit::fill(RankingsPanel::ObjectName, &parent);
    engine::SceneObject& panel = panelRect.object();
    auto& controller = panel.addComponent<PopUp_Rankings_Controller>();
    // The controller casts this to RankingsHost at each use. A component that is not one gets no
    // calls, and then the back button does nothing.
    controller.uiController = engine::Ref<engine::Component>(&host);
    auto& ground = panel.addComponent<engine::Image>();
    ground.color = UiKit::Blue;
    ground.raycastTarget = true;  // the menu behind takes no presses

    auto& title = UiKit::rect("Title", &panel, {0.5f, 1.0f}, {60, -60}, {760, 140});
    UiKit::localizedLabel(&title.object(), "rankings_title", UiKit::Type::Display, TextAnchor::MiddleCenter,
                          Color::white())
        .display = true;
    // With the pivot at the top centre, the offset of -60 places the trophy's top edge level with
    // the title's.
    UiKit::picture("Trophy", &panel, {0.5f, 1.0f}, {-300, -60}, {130, 130}, "UI/Rankings/rank_trophy")
        .object()
        .component<engine::RectTransform>()
        ->pivot = {0.5f, 1.0f};

    // Same size as the card but 14 lower (-244 against -230), so a strip of it shows along the
    // card's lower edge.
    UiKit::panel("Card Shadow", &panel, {0.5f, 1.0f}, {0, -244}, {1000, 1440}, UiKit::Shade, 56);
    engine::SceneObject& card =
        UiKit::panel("Card", &panel, {0.5f, 1.0f}, {0, -230}, {1000, 1440}, UiKit::Cream, 56).object();

    // Loading: the outer ring turns around the trophy.
    engine::SceneObject& loading = messageView(card, "Loading", "", "rankings_loading");
    // A separate image from the trophy because the controller's update() rotates the ring's own
    // transform; the trophy in its middle stays upright.
    engine::Image& ring = UiKit::picture("Spinner", &loading, {0.5f, 0.5f}, {0, 220}, {300, 300},
                                         "UI/Rankings/rank_spinner_outer");
    UiKit::picture("Trophy", &loading, {0.5f, 0.5f}, {0, 220}, {150, 150}, "UI/Rankings/rank_trophy");
    controller.loadingContainer = loading;
    controller.spinnerOuterImage = engine::Ref<engine::Image>(&ring);
    controller.updateErrorContainer =
        messageView(card, "Update Error", "UI/Rankings/rank_update_error", "rankings_update_error");
    controller.connectionErrorContainer = messageView(
        card, "Connection Error", "UI/Rankings/rank_connection_error", "rankings_connection_error");

    // Ranking: column heads, the player's own row, then every player.
    auto& ranking = UiKit::fill("Ranking", &card);
    controller.rankingsContainer = ranking.object();
    auto& heads = UiKit::rect("Heads", &ranking.object(), {0.5f, 1.0f}, {0, -30}, {kListWidth, 70});
    const char* headKeys[] = {"rankings_position", "rankings_player", "rankings_score"};
    for (Column c : {Position, Nickname, Score})
        UiKit::localizedLabel(&column(heads.object(), c).object(), headKeys[c], 34, kAlign[c], kHead, true);

    // Runs from 110 to 260 below the top of the view, which leaves 40 before the list at 300. It
    // is no ScoreboardItem: the controller writes its three labels directly.
    auto& own = UiKit::rect("Own Row", &ranking.object(), {0.5f, 1.0f}, {0, -110},
                            {kListWidth, RankingsPanel::RowHeight});
    layer(own.object(), "Background", "UI/Rankings/rank_row_current");
    RowTexts ownTexts = rowTexts(own.object(), controller.ownRowFontSize, Color::white());
    controller.positionText = engine::Ref<engine::Text>(ownTexts.position);
    controller.nicknameText = engine::Ref<engine::Text>(ownTexts.nickname);
    controller.scoreText = engine::Ref<engine::Text>(ownTexts.score);

    // Shown when the service refused the player's score: between the own row and the list, which
    // moves down under it.
    constexpr float kNoticeHeight = 140;
    auto& notice = UiKit::panel("Score Refused", &ranking.object(), {0.5f, 1.0f}, {0, -282},
                                {kListWidth, kNoticeHeight}, UiKit::Sand, 28);
    UiKit::localizedLabel(&notice.object(), "rankings_score_refused", UiKit::Type::Small,
                          TextAnchor::MiddleCenter, UiKit::Ink, false, {28, 6, 28, 6});
    // Hidden until a reply says otherwise. The controller's placeList reads this active state to
    // decide whether the list moves down.
    notice.object().setActive(false);
    controller.scoreRefusedNotice = notice.object();
    // The notice's height plus 20. The list's top goes from 300 to 460, below the notice's end at
    // 282 + 140 = 422, and its height from 1110 to 950, so its lower edge stays at 1410 within the
    // card's 1440.
    controller.scoreRefusedDrop = kNoticeHeight + 20;

    // The controller's placeList remembers this offset and height on its first call and computes
    // later places from them.
    auto& listRect = UiKit::rect("List", &ranking.object(), {0.5f, 1.0f}, {0, -300}, {kListWidth, 1110});
    auto& list = listRect.object().addComponent<engine::RecyclingListView>();
    list.rowPrefab = RankingsPanel::row();
    // The controller also divides by this height to end the list on a whole row above a dialogue's
    // figures.
    list.rowHeight = RankingsPanel::RowHeight;
    controller.rankingScrollView = engine::Ref<engine::RecyclingListView>(&list);

    // The button's callback holds a handle, not a reference, and tests it at each press, so a
    // press after the controller is gone does nothing.
    engine::Ref<PopUp_Rankings_Controller> self(&controller);
    engine::Button& back =
        UiKit::textButton("Back", &panel, {0.5f, 0.0f}, {0, 50}, {560, 140}, UiKit::Orange, "button_back");
    back.cancel = true;  // Escape closes the panel
    back.onClick.add([self] {
        if (self) self->OnBackButtonPressed();
    });
    panel.setActive(false);
    return controller;
}

}  // namespace ferlow
