/*
 * Turns storage notices into readable text and shows them one at a time. On each update the new
 * notices are described and queued in waiting_; the one in shown_ keeps its place until
 * shownUntil_, then the next moves up, or the panel is hidden when none is left. The component
 * sits on the root object and only the panel below it is switched on and off, so the updates that
 * bring the panel back do not depend on it being active.
 */
#include "game/persistence/SaveNoticeBanner.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/localization/Service.hpp"
#include "game/ui/UiKit.hpp"

namespace ferlow {
namespace {

// Above every screen's popups.
constexpr int kSortingOrder = 1000;

// Replaces the first "{0}" and the first "{1}", wherever they stand, so a translation may order
// them freely: "{1}: {0}" with "full" and "/save" gives "/save: full". A value whose mark is
// absent is left out.
std::string fill(std::string text, const std::string& first, const std::string& second = {}) {
    for (auto [mark, value] : {std::pair<std::string, const std::string*>{"{0}", &first}, {"{1}", &second}})
        if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), *value);
    return text;
}

// The common reasons a save fails, in the game's own words; any other keeps the system's text.
const char* reasonKey(int error) {
    switch (error) {
        case EROFS:
        case EACCES:
        case EPERM:
            return "save_reason_read_only";
        case ENOSPC:
        case EDQUOT:
            return "save_reason_full";
        case ENOENT:
        case ENOTDIR:
            return "save_reason_missing";
        default:
            // Tells describe to fall back on the reason text carried by the notice.
            return nullptr;
    }
}

}  // namespace

SaveNoticeBanner& SaveNoticeBanner::ensure() {
    // The lookup goes by object name, so repeated calls share one banner and its queue.
    if (auto* existing = engine::SceneObject::find(OBJECT_NAME))
        if (auto* banner = existing->component<SaveNoticeBanner>()) return *banner;
    engine::SceneObject& root = UiKit::canvas(OBJECT_NAME, kSortingOrder);
    root.dontDestroyOnLoad();
    auto& banner = root.addComponent<SaveNoticeBanner>();
    auto& panel = UiKit::panel("Notice", &root, {0.5f, 1.0f}, {0, -190}, {1000, 300}, UiKit::Cream, 36);
    UiKit::panel("Band", &panel.object(), {0.0f, 0.5f}, {24, 0}, {18, 250}, UiKit::Orange, 9);
    banner.label_ = &UiKit::label(&panel.object(), "", 38, engine::TextAnchor::MiddleLeft, UiKit::Ink, false,
                                  {70, 24, 40, 24});
    // A folder's path is one long word: the notice shrinks until the usual ones fit whole.
    banner.label_->minFontSize = 24;
    // Has to follow the band and the label, because the loop reaches only graphics that already
    // exist.
    for (auto* graphic : panel.object().componentsInChildren<engine::Graphic>(true))
        graphic->raycastTarget = false;
    banner.panel_ = &panel.object();
    panel.object().setActive(false);
    return banner;
}

std::string SaveNoticeBanner::describe(const engine::StorageNotice& notice) {
    const Service* service = Service::Instance();
    auto text = [service](const char* key) { return service ? service->GetText(key) : std::string(); };
    std::error_code ec;
    std::filesystem::path where = std::filesystem::absolute(notice.path, ec);
    // If no absolute path can be formed, the path is shown as it was posted.
    if (ec) where = notice.path;
    switch (notice.kind) {
        case engine::StorageNotice::Kind::CannotSave: {
            const char* ownWords = reasonKey(notice.error);
            return fill(text("save_failed"), ownWords ? text(ownWords) : notice.reason, where.string());
        }
        case engine::StorageNotice::Kind::CannotRead:
            // Here {0} is the path and {1} the reason, the reverse of save_failed; the translated
            // texts must keep to that.
            return fill(text("save_unreadable"), where.string(), notice.reason);
        case engine::StorageNotice::Kind::SetAside:
            return fill(text("save_set_aside"), where.string());
    }
    return {};
}

void SaveNoticeBanner::update() {
    for (const auto& notice : engine::StorageNotices::take()) waiting_.push_back(describe(notice));
    const double now = engine::Time::unscaledTime();
    // Unscaled time keeps the eight seconds real when game time is slowed: a notice shown at 10.0
    // stays until 18.0. An empty text does not hold the place and gives way at the next update.
    if (!shown_.empty() && now < shownUntil_) return;
    shown_.clear();
    if (waiting_.empty()) {
        if (panel_) panel_->setActive(false);
        return;
    }
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
    shownUntil_ = now + ShowSeconds;
    if (label_) label_->text = shown_;
    if (panel_) panel_->setActive(true);
}

}  // namespace ferlow
