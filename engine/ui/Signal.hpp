#pragma once
// A list of callbacks that a widget invokes (onClick, onValueChanged, ...).
//   button.onClick.add([this] { play(); });
// Callbacks added while the signal is being invoked run from the next invocation on; callbacks
// removed while it is invoked do not run any more.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;
    // Returns an id for remove().
    int add(Callback cb) {
        // While the list is being invoked it must not move: new callbacks wait beside it.
        (invoking_ > 0 ? added_ : slots_).push_back({++lastId_, std::move(cb), false});
        return lastId_;
    }
    void remove(int id) {
        std::erase_if(added_, [id](const Slot& s) { return s.id == id; });
        if (invoking_ == 0) {
            std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
            return;
        }
        for (auto& s : slots_)
            if (s.id == id) s.removed = true;
    }
    void clear() {
        added_.clear();
        if (invoking_ == 0) {
            slots_.clear();
            return;
        }
        for (auto& s : slots_) s.removed = true;
    }
    bool empty() const { return size() == 0; }
    size_t size() const {
        return added_.size() + static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(),
                                                                 [](const Slot& s) { return !s.removed; }));
    }
    // Runs the callbacks in place (no copy of the list: invoking allocates nothing). Callbacks
    // removed meanwhile do not run; the list is tidied once the outermost invocation ends.
    void invoke(Args... args) const {
        ++invoking_;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (!slots_[i].removed && slots_[i].cb) slots_[i].cb(args...);
        if (--invoking_ == 0) {
            std::erase_if(slots_, [](const Slot& s) { return s.removed; });
            for (auto& s : added_) slots_.push_back(std::move(s));
            added_.clear();
        }
    }
    void operator()(Args... args) const { invoke(args...); }

private:
    struct Slot {
        int id;
        Callback cb;
        bool removed;
    };
    // Mutable: invoking is const for those who hold the signal, yet it settles what changed
    // while it ran.
    mutable std::vector<Slot> slots_;
    mutable std::vector<Slot> added_;
    mutable int invoking_ = 0;
    int lastId_ = 0;
};

}  // namespace engine
