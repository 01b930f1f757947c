#pragma once
// A scene object: a node of the hierarchy with a transform and components.
// Objects are owned by the World; code holds ObjectRef handles to them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class World;
struct TypeInfo;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    Transform transform;

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    void set_parent(Object* parent);
    Object* root();
    // Path from the scene root, "Canvas/TopBar".
    std::string path() const;
    // A descendant by relative path ("Panel/Title"); "" or "." is this object.
    Object* find(std::string_view relative_path);

    // Marks the object's root to move across scene loads.
    void survive_loads();
    bool survives_loads() const;
    const std::string& scene() const { return scene_; }

    // Marks this object and its children; they go at the end of the frame.
    void remove();
    bool removed() const { return removed_; }

    World& world() const { return *world_; }
    std::uint64_t serial() const { return serial_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* add_component(const TypeInfo& type);
    template <class T>
    T& add_component();
    // First component that is a T (or derived), or null.
    template <class T>
    T* find_component() const;
    // The first T, if it is enabled; else null (what the drawing and the pointer see).
    template <class T>
    T* enabled_component() const;
    // Like find_component, but a missing one is a configuration error.
    template <class T>
    T& get() const;
    Component* find_component(const TypeInfo& type) const;

    // Calls the no-argument operation `name` on every component that has one.
    void send_message(std::string_view name);

private:
    friend class World;
    friend class SceneBuilder;
    friend class ObjectRef;
    friend std::string describe(const Component& component);
    friend Object* detail::lookup_object(std::uint32_t, std::uint64_t);
    friend Component* detail::lookup_component(std::uint32_t, std::uint64_t);
    Object(World& world, std::string name);
    [[noreturn]] void missing_component(const char* type) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string scene_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool removed_ = false;
    bool survives_ = false;
    bool detached_ = false;  // destroyed: its parent's list drops it, at once with its siblings
};

template <class T>
T* Object::find_component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Object::enabled_component() const {
    T* t = find_component<T>();
    return t && t->enabled() ? t : nullptr;
}

template <class T>
T& Object::get() const {
    if (T* t = find_component<T>()) return *t;
    missing_component(type_of<T>().name.c_str());
}

template <class T>
T& Object::add_component() {
    return static_cast<T&>(*add_component(type_of<T>()));
}
}  // namespace engine
