#pragma once
// Horizontal pages, one viewport wide each: the children of `content`, in order. A swipe moves
// to the next or previous page (a quick flick is enough), a slow drag snaps to the nearest page.
// Page buttons: `previousButton`/`nextButton` step, `pageButtons[i]` go to page i.
// onPageChanged(page) fires whenever the current page changes (by swipe, button or goToPage).
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"

namespace engine {

class PagedScrollView : public ScrollRect {
public:
    PagedScrollView() {
        horizontal = true;
        vertical = false;
        inertia = false;
    }

    Ref<Button> previousButton;
    Ref<Button> nextButton;
    std::vector<Ref<Button>> pageButtons;
    float snapTime = 0.12f;        // spring time of the snap, seconds
    float flickVelocity = 600.0f;  // canvas units/s that count as a swipe to the next page
    Signal<int> onPageChanged;

    int currentPage() const { return page_; }
    int pageCount() const;
    void goToPage(int page, bool animate = true);
    void nextPage() { goToPage(page_ + 1); }
    void previousPage() { goToPage(page_ - 1); }
    bool isSnapping() const { return snapping_; }

    void start() override;
    void lateUpdate() override;
    void onBeginDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;

private:
    void layoutPages();
    float pageWidth() const;
    int page_ = 0;
    bool snapping_ = false;
    int dragStartPage_ = 0;
    double dragStartTime_ = 0;
    float dragStartX_ = 0;
};

}  // namespace engine
