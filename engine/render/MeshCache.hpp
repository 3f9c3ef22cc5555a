#pragma once
// Meshes are immutable once built, so every model of one shape can share one: the first caller
// of a key builds it, later callers get the same mesh. Keys are free text; a caller prefixes its
// own ("tile …", "block 3") so that two families never collide. The cache lives as long as the
// process: shapes are few and small.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Mesh.hpp"

namespace engine {

// `make` may itself ask the cache for other meshes (a model built from shared parts).
std::shared_ptr<const Mesh> sharedMesh(const std::string& key,
                                       const std::function<std::shared_ptr<const Mesh>()>& make);

}  // namespace engine
