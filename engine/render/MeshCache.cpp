#include "engine/render/MeshCache.hpp"

#include <map>
#include <mutex>

namespace engine {

std::shared_ptr<const Mesh> sharedMesh(const std::string& key,
                                       const std::function<std::shared_ptr<const Mesh>()>& make) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
    {
        std::lock_guard lock(mutex);
        if (auto it = meshes.find(key); it != meshes.end()) return it->second;
    }
    // Built outside the lock, so that `make` can ask for its parts; if two threads race, the
    // first mesh stored wins and both get it.
    std::shared_ptr<const Mesh> mesh = make();
    std::lock_guard lock(mutex);
    return meshes.emplace(key, std::move(mesh)).first->second;
}

}  // namespace engine
