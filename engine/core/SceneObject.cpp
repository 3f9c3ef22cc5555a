/*
 * Builds and reshapes the tree of scene objects, where a unique_ptr in either the parent's
 * children_ or the scene's roots_ owns each object. Moving an object means taking that pointer out
 * of one list and pushing it into another, so its address, and references to it, stay valid.
 * Changes to active state, components or parent are stored first and then passed to
 * SceneManager::refresh, which must see the new state. Name and tag searches walk down from the
 * roots of the loaded scenes, and destruction is only queued here.
 */
#include "engine/core/SceneObject.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"

namespace engine {

SceneObject& SceneObject::create(std::string name, SceneObject* parent) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject& obj = *owned;
    if (parent) {
        obj.parent_ = parent;
        // A child takes its parent's scene, even while another scene is being built; only roots
        // ask for the target scene.
        obj.scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene& scene = SceneManager::instance().targetScene();
        obj.scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    return obj;
}

SceneObject::~SceneObject() {
    // Children first, then components, so a component never outlives its object's children.
    children_.clear();
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    // Setting the value it already has must not trigger a refresh.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    SceneManager::instance().refresh(*this);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    // The owner is set and the component stored before refresh, so life cycle code that runs from
    // there can reach its object.
    component->object_ = this;
    components_.push_back(std::move(component));
    SceneManager::instance().refresh(*this);
}

// Takes one name per pass: "arm/hand" looks for "arm" among the children, then "hand" among the
// children of "arm". With duplicate names the first child wins, and an empty path returns this
// object.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

// The callback does the assignment because scene_ is private: lambdas written inside member
// functions may touch it, this free function may not.
static void setSceneRecursive(SceneObject& o, Scene* scene, void (*assign)(SceneObject&, Scene*)) {
    assign(o, scene);
    for (const auto& c : o.children()) setSceneRecursive(*c, scene, assign);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // Walking up from the new parent also catches an object being made its own parent; a cycle
    // would make the ownership circular and the parent walks endless.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::error("setParent: an object cannot become a child of its own descendant");
            return;
        }
    // World values are computed through the parent chain, so they must be read before parent_
    // changes.
    glm::vec3 worldPos = transform_.position();
    glm::quat worldRot = transform_.rotation();
    glm::vec3 worldScale = transform_.lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);

    // Without a new parent the object becomes a root of the scene it is already in.
    Scene* newScene = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(owned));
    else
        newScene->roots_.push_back(std::move(owned));
    if (newScene != scene_)
        setSceneRecursive(*this, newScene, [](SceneObject& o, Scene* s) { o.scene_ = s; });

    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        // Local scale is world scale divided by the parent's: world 2 under a parent of 4 gives
        // 0.5. On an axis where the parent's scale is 0, the world value is kept to avoid dividing
        // by zero.
        glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) worldScale[i] /= parentScale[i];
        transform_.setLocalScale(worldScale);
    }
    // The new ancestors may differ in active state, which changes activeInHierarchy for the whole
    // subtree.
    SceneManager::instance().refresh(*this);
}

size_t SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

bool SceneObject::isChildOf(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Scene* SceneObject::scene() const {
    return scene_;
}

void SceneObject::dontDestroyOnLoad() {
    // Called on a child, this moves the whole tree it belongs to, since only roots can change
    // scene on their own.
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    Scene& kept = SceneManager::instance().keptScene();
    if (root->scene_ == &kept) return;
    auto& from = root->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == root; });
    if (it == from.end()) return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);
    kept.roots_.push_back(std::move(owned));
    setSceneRecursive(*root, &kept, [](SceneObject& o, Scene* s) { o.scene_ = s; });
}

namespace {
// A plain recursive function, not a std::function: components look objects up every frame, and
// a lookup should not allocate.
template <class Pred>
SceneObject* findIn(SceneObject& o, const Pred& pred) {
    // An inactive object hides its whole subtree. As the search starts at roots, checking
    // activeSelf on the way down amounts to activeInHierarchy without walking up each time.
    if (!o.activeSelf()) return nullptr;
    if (pred(o)) return &o;
    for (const auto& c : o.children())
        if (SceneObject* found = findIn(*c, pred)) return found;
    return nullptr;
}

template <class Pred>
SceneObject* findFirst(const Pred& pred) {
    SceneObject* found = nullptr;
    SceneManager::instance().forEachRoot([&](SceneObject& r) {
        // forEachRoot cannot stop early, so later roots are skipped once there is a match. The
        // kept scene comes last and loses to a loaded scene on equal names.
        if (!found) found = findIn(r, pred);
    });
    return found;
}
}  // namespace

SceneObject* SceneObject::find(std::string_view name) {
    return findFirst([&](SceneObject& o) { return o.name() == name && !o.isDestroying(); });
}

SceneObject* SceneObject::findWithTag(std::string_view tag) {
    return findFirst([&](SceneObject& o) { return o.tag() == tag && !o.isDestroying(); });
}

std::vector<SceneObject*> SceneObject::findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.activeSelf()) return;
        if (o.tag() == tag && !o.isDestroying()) out.push_back(&o);
        for (const auto& c : o.children()) walk(*c);
    };
    SceneManager::instance().forEachRoot([&](SceneObject& r) { walk(r); });
    return out;
}

void SceneObject::destroy(SceneObject* object) {
    if (object) SceneManager::instance().queueDestroy(*object);
}

void SceneObject::setLayerRecursively(int layer) {
    layer_ = layer;
    for (const auto& c : children_) c->setLayerRecursively(layer);
}

}  // namespace engine
