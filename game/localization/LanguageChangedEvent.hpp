#pragma once
// The service's "language changed" event: subscribers are called in subscription order on the
// main thread. A subscriber may unsubscribe itself or others while the event runs; one that has
// been removed is not called any more, even later in the same raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ferlow {

class LanguageChangedEvent {
public:
    using Handler = std::function<void()>;
    using Token = std::uint64_t;  // never 0; unique for the whole run

    Token Subscribe(Handler handler) {
        const Token token = nextToken();
        handlers_.push_back({token, std::move(handler)});
        return token;
    }
    // Unknown tokens (already removed, or from a service that is gone) are ignored.
    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const Slot& s) { return s.token == token; });
    }
    void Clear() { handlers_.clear(); }
    bool HasSubscribers() const { return !handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    void Raise() {
        std::vector<Token> order;
        order.reserve(handlers_.size());
        for (const auto& s : handlers_) order.push_back(s.token);
        for (Token token : order) {
            Handler handler;
            for (const auto& s : handlers_)
                if (s.token == token) handler = s.handler;  // a copy: the handler may unsubscribe itself
            if (handler) handler();
        }
    }

private:
    struct Slot {
        Token token;
        Handler handler;
    };
    static Token nextToken() {
        static Token counter = 0;
        return ++counter;
    }
    std::vector<Slot> handlers_;
};

}  // namespace ferlow
