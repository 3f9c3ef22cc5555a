#pragma once
// The popup templates shared by every screen: a yes/no question, a message with OK, and the
// level's pause popup. Each is copied under a screen's popup container (full screen); it dims
// what lies behind and takes every press until one of its buttons closes it.
#include "engine/core/Prefab.hpp"

namespace ferlow {

class Popups {
public:
    static engine::Prefab yesNo();
    static engine::Prefab ok();
    static engine::Prefab pause();
};

}  // namespace ferlow
