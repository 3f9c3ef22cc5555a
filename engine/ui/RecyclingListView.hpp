#pragma once
// A vertical list of many rows made from a few row objects: only the rows in view exist, and a
// row that scrolls out is reused for the one that scrolls in. Every time a row object is given
// a row to show, its RecyclingListRow::Reload(list, index) runs: that is where the row fills in
// its texts and pictures. Row 0 is at the top.
//
//   list.rowPrefab = engine::Prefab("Row", buildRow);   // root carries a RecyclingListRow
//   list.rowHeight = 160;
//   list.setRowCount(players.size());
//   list.rebuild();                                     // back to row 0, reload what is in view
#include <climits>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "engine/ui/ScrollRect.hpp"

namespace engine {

class RecyclingListView;

class RecyclingListRow : public Component {
public:
    Ref<RecyclingListView> listView;
    int index = INT_MIN;  // the row shown; INT_MIN before the first use
    virtual void Reload(RecyclingListView& list, int rowIndex) {
        listView = Ref<RecyclingListView>(&list);
        index = rowIndex;
    }
};

class RecyclingListView : public ScrollRect {
public:
    Prefab rowPrefab;
    float rowHeight = 150.0f;

    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    // Scrolls back to row 0 and reloads every row in view (also when the data changed).
    void rebuild();
    // The rows now in view: their indices, top first.
    std::vector<int> visibleRows() const;
    // The row object showing index, or nullptr.
    RecyclingListRow* rowAt(int index) const;

    void awake() override;
    void lateUpdate() override;

private:
    void ensureContent();
    void ensurePool();
    void refresh(bool force);
    int rowCount_ = 0;
    std::vector<Ref<RecyclingListRow>> pool_;
};

}  // namespace engine
