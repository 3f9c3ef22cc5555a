#pragma once
// The object at a path of names from a root object ("Nickname Canvas/Card/Confirm"): the root is
// found by name among the loaded scenes, the rest below it. Null when any part is missing.
#include <string>

#include "engine/core/SceneObject.hpp"

namespace ferlow::testing {

inline engine::SceneObject* findPath(const std::string& path) {
    const auto slash = path.find('/');
    engine::SceneObject* root = engine::SceneObject::find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->findChild(path.substr(slash + 1));
}

}  // namespace ferlow::testing
