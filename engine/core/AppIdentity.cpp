/*
 * Keeps one identity for the whole process in a function-local static, which holds the header's
 * defaults until setAppIdentity() replaces it.
 */
#include "engine/core/AppIdentity.hpp"

#include <utility>

namespace engine {
namespace {
AppIdentity& current() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

void setAppIdentity(AppIdentity identity) {
    current() = std::move(identity);
}

const AppIdentity& appIdentity() {
    return current();
}

}  // namespace engine
