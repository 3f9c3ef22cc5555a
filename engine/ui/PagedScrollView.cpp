/*
 * Turns a horizontal scroll into one that rests on whole pages. Buttons, flicks and slow drags all
 * end in goToPage, which records the page and normally just sets snapping_; lateUpdate then glides
 * the content there over the following frames. Page i rests where the content's x is -i times the
 * page width. Inactive children are skipped both when counting and when laying out, so page
 * numbers run over the active ones only.
 */
#include "engine/ui/PagedScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {

int PagedScrollView::pageCount() const {
    if (!content) return 0;
    int n = 0;
    for (const auto& c : content->object().children())
        if (c->activeSelf()) ++n;
    return n;
}

float PagedScrollView::pageWidth() const {
    // The floor of 1 keeps the division in onEndDrag valid while the viewport has no width.
    return std::max(1.0f, viewRect().width);
}

void PagedScrollView::layoutPages() {
    if (!content) return;
    float w = pageWidth();
    int i = 0;
    for (const auto& c : content->object().children()) {
        if (!c->activeSelf()) continue;
        auto* rt = c->component<RectTransform>();
        if (!rt) rt = &c->addComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {w, 0};
        // With a width of 1080 the pages start at 0, 1080 and 2160, and the content becomes 3240
        // wide. The content's own position is left alone.
        rt->anchoredPosition = {w * static_cast<float>(i), 0};
        ++i;
    }
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {w * static_cast<float>(std::max(1, i)), 0};
}

void PagedScrollView::start() {
    layoutPages();
    if (content) content->anchoredPosition.x = -pageWidth() * static_cast<float>(page_);
    // Buttons are hooked up once, here, so they must be assigned before start() runs.
    if (auto* b = previousButton.get()) b->onClick.add([this] { previousPage(); });
    if (auto* b = nextButton.get()) b->onClick.add([this] { nextPage(); });
    for (size_t i = 0; i < pageButtons.size(); ++i)
        if (auto* b = pageButtons[i].get()) b->onClick.add([this, i] { goToPage(static_cast<int>(i)); });
}

void PagedScrollView::goToPage(int page, bool animate) {
    int n = pageCount();
    if (n == 0) return;
    // Clamping lets nextPage and previousPage step past the ends harmlessly, as can a flick on the
    // first or last page.
    page = std::clamp(page, 0, n - 1);
    bool changed = page != page_;
    page_ = page;
    if (animate) {
        snapping_ = true;
    } else {
        snapping_ = false;
        layoutPages();
        if (content) content->anchoredPosition.x = -pageWidth() * static_cast<float>(page_);
    }
    velocity_ = glm::vec2(0.0f);
    // Fires as soon as the target is chosen, before the glide has finished. Returning to the same
    // page after a short drag still snaps but does not notify.
    if (changed) onPageChanged.invoke(page_);
}

void PagedScrollView::onBeginDrag(const PointerEventData& e) {
    snapping_ = false;
    dragStartPage_ = page_;
    dragStartTime_ = Time::unscaledTime();
    dragStartX_ = e.position.x;
    ScrollRect::onBeginDrag(e);
}

void PagedScrollView::onEndDrag(const PointerEventData& e) {
    ScrollRect::onEndDrag(e);
    if (!content) return;
    float w = pageWidth();
    float moved = e.position.x - dragStartX_;
    // The minimum of one millisecond avoids dividing by zero. The speed is an average over the
    // whole drag, not the speed at release.
    double took = std::max(1e-3, Time::unscaledTime() - dragStartTime_);
    float speed = static_cast<float>(moved / took);
    // Nearest page by position: x = -1300 with a width of 1080 gives 1.2, so page 1.
    int target = static_cast<int>(std::lround(-content->anchoredPosition.x / w));
    // A flick turns one page even when it did not travel half a page.
    if (std::fabs(speed) >= flickVelocity && std::fabs(moved) > w * 0.05f)
        target = dragStartPage_ + (moved < 0 ? 1 : -1);
    goToPage(target, true);
}

void PagedScrollView::lateUpdate() {
    layoutPages();
    if (!content) return;
    if (auto* b = previousButton.get()) b->setInteractable(page_ > 0);
    if (auto* b = nextButton.get()) b->setInteractable(page_ < pageCount() - 1);
    if (snapping_ && !dragging_) {
        float target = -pageWidth() * static_cast<float>(page_);
        float dt = Time::unscaledDeltaTime();
        float x = content->anchoredPosition.x;
        // Exponential approach with a fixed time constant; lands exactly when close.
        float k = 1.0f - std::exp(-dt / std::max(0.01f, snapTime));
        // The step depends on elapsed time, not on frame count: 16 ms with snapTime 0.12 covers
        // about 12.5% of the remaining distance.
        x += (target - x) * k;
        if (std::fabs(target - x) < 0.5f) {
            x = target;
            snapping_ = false;
        }
        content->anchoredPosition.x = x;
        prevPosition_ = content->anchoredPosition;
        notifyIfMoved();
        // The base update is skipped during a snap, so this code alone positions the content in
        // that frame.
        return;
    }
    ScrollRect::lateUpdate();
}

}  // namespace engine
