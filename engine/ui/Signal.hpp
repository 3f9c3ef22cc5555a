#pragma once
// A list of callbacks that a widget invokes (onClick, onValueChanged, ...).
//   button.onClick.add([this] { play(); });
// Callbacks added while the signal is being invoked run from the next invocation on.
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
        slots_.push_back({++lastId_, std::move(cb)});
        return lastId_;
    }
    void remove(int id) { std::erase_if(slots_, [id](const Slot& s) { return s.id == id; }); }
    void clear() { slots_.clear(); }
    bool empty() const { return slots_.empty(); }
    size_t size() const { return slots_.size(); }
    void invoke(Args... args) const {
        auto copy = slots_;
        for (const auto& s : copy)
            if (s.cb) s.cb(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

private:
    struct Slot {
        int id;
        Callback cb;
    };
    std::vector<Slot> slots_;
    int lastId_ = 0;
};

}  // namespace engine
