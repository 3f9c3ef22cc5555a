#pragma once
// Weak handles. Scenes own their objects and objects own their components; everybody else holds
// a Ref, which reads empty once the object has really been destroyed (at the end of the frame
// in which destroy was asked).
#include <memory>
#include <type_traits>

namespace engine {

class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;
    const std::shared_ptr<char>& lifeToken() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Trackable*>(p)->lifeToken();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

// A callback that calls a method of an object for as long as the object lives, and does nothing
// after: `button.onClick.add(engine::callWhileAlive(controller, &GameController::onPause));`.
template <class T, class... Args>
auto callWhileAlive(Ref<T> target, void (T::*method)(Args...)) {
    return [target, method](Args... args) {
        if (T* t = target.get()) (t->*method)(args...);
    };
}

}  // namespace engine
