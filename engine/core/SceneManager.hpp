#pragma once
// Scenes by name or build-list position: loaded at once, additively, or asynchronously with the
// activation held back. Loads take effect at the end of the frame that asks for them; an
// asynchronous load builds the scene one frame later and reports 0.9 until it may activate.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.hpp"

namespace engine {

using SceneBuilder = std::function<void()>;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false, the scene waits at progress 0.9 once built.
    bool allowSceneActivation = true;
    std::function<void()> completed;

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    static SceneManager& instance();

    // The build list: position = order of registration.
    void addToBuildList(std::string name, SceneBuilder builder);
    void clearBuildList();
    int buildListSize() const { return static_cast<int>(buildList_.size()); }
    int buildIndexOf(std::string_view name) const;

    // Returns false (with an error line) when the scene is not in the build list.
    bool loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    bool loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    bool loadSceneAdditive(std::string_view name) { return loadScene(name, LoadSceneMode::Additive); }
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);

    Scene* activeScene() const { return active_; }
    Scene* sceneByName(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(loaded_.size()); }
    Scene& sceneAt(int index) const { return *loaded_.at(index); }
    // The scene that holds objects kept across scene loads.
    Scene& keptScene();
    // The scene new root objects go to: the one being built, else the active scene.
    Scene& targetScene();

    // Frame phases, driven by the application.
    void updatePhase();
    void lateUpdatePhase();
    void flushDestroyed();
    void processLoads();
    void applicationQuit();
    // Unloads everything (onDisable and onDestroy run) and forgets pending work.
    void reset();

    // Every root object of every loaded scene, kept scene last.
    template <class F>
    void forEachRoot(F&& f) const {
        for (const auto& s : loaded_)
            if (s->activated_)
                for (const auto& r : s->roots_) f(*r);
        if (kept_)
            for (const auto& r : kept_->roots_) f(*r);
    }

    // Called by objects and components: keeps the life cycle in order.
    void refresh(SceneObject& object);
    void queueDestroy(SceneObject& object);
    void queueDestroy(Component& component);

    // Prefab and scene builders open a construction batch: awake and onEnable wait until the
    // outermost batch closes, so builders can set fields first.
    void beginBatch();
    void endBatch();

private:
    struct Request {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;  // null for an immediate load
        std::unique_ptr<Scene> built;
        long requestFrame;
    };
    std::unique_ptr<Scene> build(int buildIndex);
    void activate(Request& request);
    void destroyScene(std::unique_ptr<Scene> scene);
    void teardown(SceneObject& object);
    void teardown(Component& component);
    void collectLive(std::vector<Ref<Component>>& out);
    // Reused by the frame phases.
    std::vector<Ref<Component>> liveScratch_;
    std::vector<SceneObject*> walkScratch_;

    std::vector<std::pair<std::string, SceneBuilder>> buildList_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> kept_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<Request> requests_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    int batchDepth_ = 0;
    std::vector<Ref<SceneObject>> batchPending_;
};

}  // namespace engine
