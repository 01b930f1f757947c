/*
 * Handles an object's place in the hierarchy, its active state and its components. Being active in
 * the hierarchy takes the object's own flag and an active parent; set_active and set_parent work
 * out whether that changes and leave the switch to the World. Components are registered through
 * the World and woken at once only if the object is active. Component code runs inside
 * engine::guarded and may change the object, so state is checked again after it.
 */
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
Object::~Object() = default;

void Object::set_active(bool active) {
    if (active_self_ == active || removed_) return;
    active_self_ = active;
    bool parent_active = !parent_ || parent_->active_in_hierarchy_;
    // Under an inactive parent only the object's own flag changes, with no call to the World.
    if (!parent_active) return;
    if (active)
        world_->activate(*this);
    else
        world_->deactivate(*this);
}

void Object::set_parent(Object* parent) {
    if (parent == parent_ || parent == this) return;
    // A cycle would leave root, path and this walk itself without an end.
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Taken before the move, to compare with the state after it: going from one active parent to
    // another calls neither activate nor deactivate.
    bool was_active = active_in_hierarchy_;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        auto& roots = world_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        world_->roots_.push_back(this);
    bool now_active = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
    if (was_active && !now_active) world_->deactivate(*this);
    if (!was_active && now_active) world_->activate(*this);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Object* Object::find(std::string_view relative) {
    if (relative.empty() || relative == ".") return this;
    auto slash = relative.find('/');
    std::string_view head = relative.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : relative.substr(slash + 1);
    for (Object* child : children_)
        if (!child->removed_ && child->name_ == head) {
            // Siblings may share a name: for "a/b", if the first "a" has no "b" below it, the
            // search goes on with the next "a".
            if (rest.empty()) return child;
            if (Object* o = child->find(rest)) return o;
        }
    return nullptr;
}

// The flag sits on the root, so one call covers the whole tree, and survives_loads answers for
// whichever root the object has at that time.
void Object::survive_loads() { root()->survives_ = true; }
bool Object::survives_loads() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->survives_;
}

void Object::remove() { world_->mark_removed(*this); }

Component* Object::add_component(const TypeInfo& type) {
    if (!type.create) {
        log_warning("cannot add component '" + type.name + "' to '" + path() + "': it is abstract");
        return nullptr;
    }
    world_->register_component(*this, type.create(), type);
    Component* c = components_.back().get();
    if (active_in_hierarchy_ && !removed_) {
        c->awoken_ = true;
        engine::guarded(c, "wake", [&] { c->awake(); });
        // awake may have disabled the component, enabled it already, or deactivated or removed the
        // object, so every condition is read afresh.
        if (c->enabled_ && active_in_hierarchy_ && !removed_ && !c->live_) world_->enable_component(*c);
    }
    return c;
}

Component* Object::find_component(const TypeInfo& type) const {
    for (auto& c : components_)
        if (type.is_instance(c.get())) return c.get();
    return nullptr;
}

void Object::send_message(std::string_view name) {
    // A handler may mark this object for removal; the handle then reads as empty and the remaining
    // components get no message.
    ObjectRef self(this);
    // An index with the size read each round allows for handlers that add components, which then
    // get the message too.
    for (std::size_t i = 0; i < components_.size() && self; ++i) {
        Component& c = *components_[i];
        const OpInfo* op = c.type().op(name);
        if (op && op->arg == ArgKind::none && !c.destroyed_) engine::guarded(&c, name, [&] { op->call(c, Arg{}); });
    }
}

void Object::missing_component(const char* type) const {
    throw ConfigError("object '" + path() + "' has no " + type, nullptr);
}

}  // namespace engine
