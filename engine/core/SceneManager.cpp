/*
 * Owns the loaded scenes and runs the life cycle of their components. refresh() is where
 * components wake, enable and disable as their state changes; the update phases then visit the
 * live ones. Destroys and loads are only queued during a frame and carried out by flushDestroyed()
 * and processLoads(). Callbacks may change objects, lists and queues at almost any point, so the
 * code sets flags before it calls out, holds weak references and empties a queue before working
 * through it.
 */
#include "engine/core/SceneManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/task/Task.hpp"

namespace engine {

SceneManager& SceneManager::instance() {
    static SceneManager manager;
    return manager;
}

void SceneManager::addToBuildList(std::string name, SceneBuilder builder) {
    buildList_.emplace_back(std::move(name), std::move(builder));
}

void SceneManager::clearBuildList() {
    buildList_.clear();
}

// When a name was added twice, the first entry wins.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].first == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::loadScene(std::string_view name, LoadSceneMode mode) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::errorf("Scene '{}' is not in the build list", name);
        return false;
    }
    return loadScene(index, mode);
}

bool SceneManager::loadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= buildListSize()) {
        Log::errorf("Scene at build position {} does not exist", buildIndex);
        return false;
    }
    requests_.push_back({buildIndex, mode, nullptr, nullptr, Time::frameCount()});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::errorf("Scene '{}' is not in the build list", name);
        return nullptr;
    }
    return loadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= buildListSize()) {
        Log::errorf("Scene at build position {} does not exist", buildIndex);
        return nullptr;
    }
    // Shared between the caller and the request, so the load goes on even if the caller drops it.
    auto op = std::make_shared<AsyncOperation>();
    requests_.push_back({buildIndex, mode, op, nullptr, Time::frameCount()});
    return op;
}

Scene* SceneManager::sceneByName(std::string_view name) const {
    for (const auto& s : loaded_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// This scene is not in loaded_, so a Single load leaves it alone and sceneByName() does not find
// it. It counts as activated from the start, so objects in it can be live.
Scene& SceneManager::keptScene() {
    if (!kept_) {
        kept_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        kept_->activated_ = true;
    }
    return *kept_;
}

// New objects go to the scene being built, else to the active one. With neither, an untitled scene
// is made so that they have an owner.
Scene& SceneManager::targetScene() {
    if (building_) return *building_;
    if (!active_) {
        auto scene = std::make_unique<Scene>("Untitled", -1);
        scene->activated_ = true;
        active_ = scene.get();
        loaded_.push_back(std::move(scene));
    }
    return *active_;
}

void SceneManager::beginBatch() {
    ++batchDepth_;
}

// Only the outermost batch does the work. The list is taken out first because the callbacks may
// open batches of their own. An object listed twice is refreshed twice, but the second time finds
// nothing to change.
void SceneManager::endBatch() {
    if (--batchDepth_ > 0) return;
    auto pending = std::move(batchPending_);
    batchPending_.clear();
    for (auto& ref : pending)
        if (SceneObject* o = ref.get()) refresh(*o);
}

void SceneManager::refresh(SceneObject& o) {
    if (batchDepth_ > 0) {
        batchPending_.push_back(o.ref());
        return;
    }
    const bool active = o.activeInHierarchy();
    // In a scene that is built but not yet activated nothing wakes; activate() refreshes its
    // objects later.
    const bool canLive = active && o.scene_ && o.scene_->activated_ && !o.destroying_;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->destroyed_ || c->destroying_) continue;
        if (canLive && !c->awoken_) {
            // Set before the call, so that a refresh started from inside awake() does not wake the
            // component again.
            c->awoken_ = true;
            c->awake();
            // awake() may have changed the list. If c is no longer at this position it may be
            // gone, so only its address is compared.
            if (i >= o.components_.size() || o.components_[i].get() != c) break;
        }
        // The active state is asked for again, because awake() may have deactivated the object.
        const bool want = canLive && c->enabled_ && c->awoken_ && o.activeInHierarchy();
        if (want && !c->live_) {
            c->live_ = true;
            c->onEnable();
        } else if (!want && c->live_) {
            c->live_ = false;
            c->onDisable();
        }
        // Disabling a component alone does not stop its tasks; an inactive object does.
        if (!o.activeInHierarchy()) TaskScheduler::instance().stopOwnedBy(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) refresh(*o.children_[i]);
}

// Lists the live components depth first, parents before their children, and leaves out the whole
// subtree of an inactive object. It gives weak references, since the callbacks run from the list
// may destroy what comes later in it.
void SceneManager::collectLive(std::vector<Ref<Component>>& out) {
    // The walk's stack is kept between frames: a frame in steady play allocates nothing here.
    std::vector<SceneObject*> stack = std::move(walkScratch_);
    stack.clear();
    forEachRoot([&](SceneObject& r) {
        stack.push_back(&r);
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf_) continue;
            for (const auto& c : o->components_)
                if (c->live_) out.emplace_back(c.get());
            // Pushed in reverse so that they come off the stack in order: children 0, 1, 2 go on
            // as 2, 1, 0.
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
        }
    });
    walkScratch_ = std::move(stack);
}

void SceneManager::updatePhase() {
    // Taken from the scratch list and given back, so that a nested phase would only cost a list.
    std::vector<Ref<Component>> live = std::move(liveScratch_);
    live.clear();
    collectLive(live);
    for (auto& ref : live) {
        Component* c = ref.get();
        // The list was made before the first callback, so an earlier one may since have disabled
        // or destroyed this component.
        if (!c || !c->live_ || c->destroying_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->start();
            // start() may itself disable or destroy the component, and then its first update is
            // skipped.
            if (!ref || !c->live_) continue;
        }
        c->update();
    }
    live.clear();
    liveScratch_ = std::move(live);
}

void SceneManager::lateUpdatePhase() {
    std::vector<Ref<Component>> live = std::move(liveScratch_);
    live.clear();
    collectLive(live);
    for (auto& ref : live) {
        Component* c = ref.get();
        // A component that became live during the update phase has not started, so it gets no
        // lateUpdate this frame.
        if (c && c->live_ && c->started_ && !c->destroying_) c->lateUpdate();
    }
    live.clear();
    liveScratch_ = std::move(live);
}

void SceneManager::queueDestroy(SceneObject& object) {
    if (object.destroying_) return;
    // Makes a second request do nothing, and keeps refresh() from bringing the object's components
    // to life again.
    object.destroying_ = true;
    destroyQueue_.push_back(object.ref());
}

void SceneManager::queueDestroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    componentDestroyQueue_.emplace_back(&component);
}

// Can run more than once on the same component: the flags let onDisable and onDestroy through only
// once. A component that never woke gets no onDestroy but is still marked destroyed.
void SceneManager::teardown(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
    TaskScheduler::instance().stopOwnedBy(&c);
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.onDestroy();
    }
    c.destroyed_ = true;
}

void SceneManager::teardown(SceneObject& o) {
    o.destroying_ = true;
    // Everything below goes quiet first, then every component hears onDestroy.
    std::vector<SceneObject*> all;
    // The tree is flattened before any callback runs.
    std::vector<SceneObject*> stack{&o};
    while (!stack.empty()) {
        SceneObject* cur = stack.back();
        stack.pop_back();
        all.push_back(cur);
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (SceneObject* cur : all)
        for (size_t i = 0; i < cur->components_.size(); ++i) {
            Component* c = cur->components_[i].get();
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
            TaskScheduler::instance().stopOwnedBy(c);
        }
    for (SceneObject* cur : all)
        for (size_t i = 0; i < cur->components_.size(); ++i) teardown(*cur->components_[i]);
}

// Each round first runs the callbacks for everything queued and only then frees the memory, so
// callbacks can still reach the other objects of the round. After 64 rounds, whatever is still
// queued waits for the next call.
void SceneManager::flushDestroyed() {
    // Destroy callbacks may destroy more; keep going until nothing is left.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            teardown(*c);
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) teardown(*o);
        TaskScheduler::instance().sweep();
        // Components are freed before objects, because their object_ pointer must still be valid
        // here.
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            auto& list = c->object_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        for (auto& ref : objects) {
            // Empty when a parent in the same round was freed first and took this child with it.
            SceneObject* o = ref.get();
            if (!o) continue;
            // A child is owned by its parent, a root by its scene.
            auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; }),
                       list.end());
        }
    }
}

// Runs the scene's builder with building_ set, so new objects land in this scene and not in the
// active one. The batch ends while the scene is still not activated, so nothing wakes here.
std::unique_ptr<Scene> SceneManager::build(int buildIndex) {
    auto scene = std::make_unique<Scene>(buildList_[static_cast<size_t>(buildIndex)].first, buildIndex);
    // Restored afterwards, so that a build inside another build returns to the outer scene.
    Scene* previous = building_;
    building_ = scene.get();
    beginBatch();
    buildList_[static_cast<size_t>(buildIndex)].second();
    endBatch();
    building_ = previous;
    return scene;
}

void SceneManager::destroyScene(std::unique_ptr<Scene> scene) {
    // An index loop, since callbacks may add root objects.
    for (size_t i = 0; i < scene->roots_.size(); ++i) teardown(*scene->roots_[i]);
    TaskScheduler::instance().sweep();
    scene.reset();
}

void SceneManager::activate(Request& request) {
    std::unique_ptr<Scene> scene = std::move(request.built);
    Scene* raw = scene.get();
    if (request.mode == LoadSceneMode::Single) {
        // The old scenes are destroyed before the new one wakes, so their onDestroy runs ahead of
        // its awake.
        auto old = std::move(loaded_);
        loaded_.clear();
        active_ = nullptr;
        for (auto& s : old) destroyScene(std::move(s));
        active_ = raw;
    } else if (!active_) {
        // An additional scene becomes the active one only when there is none.
        active_ = raw;
    }
    loaded_.push_back(std::move(scene));
    // Must come before the refresh, which wakes nothing in a scene that is not activated.
    raw->activated_ = true;
    for (size_t i = 0; i < raw->roots_.size(); ++i) refresh(*raw->roots_[i]);
}

void SceneManager::processLoads() {
    if (requests_.empty()) return;
    // Builders and callbacks may ask for further loads; those collect in the emptied requests_ and
    // wait for the next call.
    auto requests = std::move(requests_);
    requests_.clear();
    std::vector<Request> keep;
    for (auto& r : requests) {
        // A request without an operation is a plain load, built and activated in one go.
        if (!r.op) {
            r.built = build(r.buildIndex);
            activate(r);
            continue;
        }
        if (!r.built) {
            // A load asked for in frame 10 stands at 0.1 after that frame and is built at the end
            // of frame 11. If activation is allowed by then, it also goes live in frame 11;
            // otherwise it stays built at 0.9 and is checked again on each call.
            if (r.requestFrame == Time::frameCount()) {
                r.op->progress_ = 0.1f;  // the build starts on the next frame
                keep.push_back(std::move(r));
                continue;
            }
            r.built = build(r.buildIndex);
            r.op->progress_ = 0.9f;
        }
        if (r.op->allowSceneActivation) {
            activate(r);
            r.op->progress_ = 1.0f;
            r.op->done_ = true;
            // Called last, when the new scene's objects have been refreshed and the operation
            // already reads as done.
            if (r.op->completed) r.op->completed();
        } else {
            keep.push_back(std::move(r));
        }
    }
    // Requests made during this pass line up behind the ones still waiting.
    for (auto& r : requests_) keep.push_back(std::move(r));
    requests_ = std::move(keep);
}

void SceneManager::applicationQuit() {
    std::vector<Ref<Component>> live;
    collectLive(live);
    // A component destroyed by an earlier callback reads as null and is skipped.
    for (auto& ref : live)
        if (Component* c = ref.get()) c->onApplicationQuit();
}

// Returns to an empty manager, build list included, so scenes must be registered again before the
// next load.
void SceneManager::reset() {
    requests_.clear();
    auto old = std::move(loaded_);
    loaded_.clear();
    active_ = nullptr;
    for (auto& s : old) destroyScene(std::move(s));
    if (kept_) destroyScene(std::move(kept_));
    // Cleared after the scenes, because their last callbacks may have queued more.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    batchPending_.clear();
    batchDepth_ = 0;
    building_ = nullptr;
    buildList_.clear();
}

}  // namespace engine
