#pragma once
// An object in a scene: a name, a tag, a transform, components and children.
// Scenes own their root objects, objects own their children and components; hold other objects
// through Ref<>. Destruction is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Scene;

class SceneObject : public Trackable {
public:
    // Creates an object under parent, or at the root of the scene being built (else the active
    // scene). It starts active.
    static SceneObject& create(std::string name, SceneObject* parent = nullptr);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // Puts this object and everything below it on a layer (a model and its parts, a panel and
    // its labels).
    void setLayerRecursively(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = component<T>()) return t;
        for (const auto& c : children_)
            if (T* t = c->componentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> componentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* componentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components_; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject& child(size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    SceneObject* findChild(std::string_view path) const;
    // Moves the object under parent (nullptr: to the root of its scene), keeping its world
    // position, rotation and scale, or its local values.
    void setParent(SceneObject* parent, bool keepWorld = true);
    size_t siblingIndex() const;
    bool isChildOf(const SceneObject& other) const;

    Scene* scene() const;
    // Moves this root object into the scene that is never unloaded.
    void dontDestroyOnLoad();

    // Objects active in hierarchy only, across every loaded scene.
    static SceneObject* find(std::string_view name);
    static SceneObject* findWithTag(std::string_view tag);
    static std::vector<SceneObject*> findAllWithTag(std::string_view tag);

    // Deferred to the end of the frame; handles read empty afterwards.
    static void destroy(SceneObject* object);
    static void destroy(SceneObject& object) { destroy(&object); }
    bool isDestroying() const { return destroying_; }

    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    explicit SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : components<T>()) out.push_back(t);
        for (const auto& c : children_) c->collect<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    Transform transform_;
    bool activeSelf_ = true;
    bool destroying_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace engine
