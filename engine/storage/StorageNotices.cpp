/*
 * Collects notices in one function-local list: post() appends to it, and take() hands over the
 * whole batch and leaves it empty.
 */
#include "engine/storage/StorageNotices.hpp"

#include <utility>

namespace engine {
namespace {
std::vector<StorageNotice>& pending() {
    static std::vector<StorageNotice> notices;
    return notices;
}
}  // namespace

void StorageNotices::post(StorageNotice notice) {
    pending().push_back(std::move(notice));
}

std::vector<StorageNotice> StorageNotices::take() {
    return std::exchange(pending(), {});
}

}  // namespace engine
