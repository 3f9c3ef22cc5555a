/*
 * Shows a long list with a small pool of row objects. The content is sized for all rows, which
 * gives the scroll its full range, while refresh() compares the indices in view with those the
 * pool shows and reassigns only the difference. It runs each frame after the base class has
 * scrolled, and with force from rebuild() to reload everything in view.
 */
#include "engine/ui/RecyclingListView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void RecyclingListView::awake() {
    // Comes first so that content is already set when the base class wakes.
    ensureContent();
    ScrollRect::awake();
}

void RecyclingListView::ensureContent() {
    if (content) return;
    RectTransform& c = RectTransform::create("Content", &object());
    content = Ref<RectTransform>(&c);
}

void RecyclingListView::setRowCount(int count) {
    rowCount_ = std::max(0, count);
    ensureContent();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    // Uses the rowHeight of this moment; after changing it, call this again or rebuild(). No row
    // is filled here: that waits for the next refresh.
    content->sizeDelta = {0, rowHeight * static_cast<float>(rowCount_)};
}

void RecyclingListView::ensurePool() {
    if (!rowPrefab) return;
    float view = std::max(1.0f, viewRect().height);
    // The extra row covers partly visible rows at both ends: a view of 1000 with rows of 150 needs
    // 7 + 1 = 8.
    size_t need = static_cast<size_t>(std::ceil(view / std::max(1.0f, rowHeight))) + 1;
    std::erase_if(pool_, [](const Ref<RecyclingListRow>& r) { return !r; });
    while (pool_.size() < need) {
        SceneObject& o = rowPrefab.instantiate(&content->object());
        auto* row = o.component<RecyclingListRow>();
        if (!row) row = o.componentInChildren<RecyclingListRow>(true);
        if (!row) {
            Log::error("RecyclingListView: row prefab " + rowPrefab.name() + " has no RecyclingListRow");
            SceneObject::destroy(o);
            return;
        }
        if (!o.component<RectTransform>()) o.addComponent<RectTransform>();
        // New rows start inactive, which marks them as free for refresh().
        o.setActive(false);
        pool_.push_back(Ref<RecyclingListRow>(row));
    }
}

std::vector<int> RecyclingListView::visibleRows() const {
    std::vector<int> out;
    if (!content || rowCount_ == 0 || rowHeight <= 0) return out;
    Rect v = viewRect(), c = content->rect();
    float scrolled = (c.y + c.height) - (v.y + v.height);  // how far the top row has moved up
    int first = static_cast<int>(std::floor(scrolled / rowHeight));
    // With rows of 150, a view of 600 and 200 scrolled, rows 1 to 5 are in view. The 0.001 leaves
    // out a row that only touches the bottom edge: at 150 scrolled the last is 4, not 5.
    int last = static_cast<int>(std::floor((scrolled + v.height - 0.001f) / rowHeight));
    first = std::max(first, 0);
    last = std::min(last, rowCount_ - 1);
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

RecyclingListRow* RecyclingListView::rowAt(int index) const {
    // A hidden row keeps its old index, so the active check is needed. The result may show another
    // index after a later refresh.
    for (const auto& r : pool_)
        if (r && r->object().activeSelf() && r->index == index) return r.get();
    return nullptr;
}

void RecyclingListView::refresh(bool force) {
    ensurePool();
    if (pool_.empty()) return;
    std::vector<int> want = visibleRows();
    std::vector<bool> used(pool_.size(), false);
    // Keep the rows that already show a wanted index.
    std::vector<int> pending;
    for (int idx : want) {
        bool kept = false;
        // Going from rows 1–5 to 2–6, four objects stay untouched and the one that showed row 1
        // gets row 6. With force nothing is kept, so every wanted row reloads.
        for (size_t p = 0; p < pool_.size() && !force; ++p)
            if (!used[p] && pool_[p]->object().activeSelf() && pool_[p]->index == idx) {
                used[p] = kept = true;
                break;
            }
        if (!kept) pending.push_back(idx);
    }
    size_t p = 0;
    for (int idx : pending) {
        while (p < pool_.size() && used[p]) ++p;
        if (p >= pool_.size()) break;
        used[p] = true;
        RecyclingListRow& row = *pool_[p];
        SceneObject& o = row.object();
        auto* rt = o.component<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, rowHeight};
        rt->anchoredPosition = {0, -rowHeight * static_cast<float>(idx)};
        o.setActive(true);
        // Set here as well as in the base Reload: an override that does not call the base would
        // otherwise leave the old index, and the row would reload every frame.
        row.index = idx;
        row.Reload(*this, idx);
    }
    // Hides rows left without an index, as when the list gets shorter.
    for (size_t q = 0; q < pool_.size(); ++q)
        if (!used[q] && pool_[q]->object().activeSelf()) pool_[q]->object().setActive(false);
}

void RecyclingListView::rebuild() {
    setRowCount(rowCount_);
    stopMovement();
    content->anchoredPosition.y = 0;  // row 0 at the top of the view
    prevPosition_ = content->anchoredPosition;
    refresh(true);
}

void RecyclingListView::lateUpdate() {
    ScrollRect::lateUpdate();
    refresh(false);
}

}  // namespace engine
