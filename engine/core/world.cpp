#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/slot_list.h"

namespace engine {

namespace {
World* g_current = nullptr;
std::vector<World*> g_live;  // every World not yet destroyed, oldest first
std::atomic<std::uint64_t> g_next_serial{1};
constexpr std::uint32_t none = UINT32_MAX;
}  // namespace

// ---- handles ----------------------------------------------------------------

namespace detail {
Object* lookup_object(std::uint32_t slot, std::uint64_t serial) {
    World* w = g_current;
    if (!w || slot >= w->objects_.size()) return nullptr;
    auto& s = w->objects_[slot];
    if (s.serial != serial || !s.object || s.object->removed_) return nullptr;
    return s.object.get();
}

Component* lookup_component(std::uint32_t slot, std::uint64_t serial) {
    World* w = g_current;
    if (!w || slot >= w->components_.size()) return nullptr;
    auto& s = w->components_[slot];
    if (s.serial != serial || !s.component || s.component->destroyed_ || s.component->object_->removed_)
        return nullptr;
    return s.component;
}
}  // namespace detail

ObjectRef::ObjectRef(const Object* object) {
    if (object) {
        slot_ = object->slot_;
        serial_ = object->serial_;
    }
}

void ComponentRefBase::assign(const Component* c) {
    slot_ = c ? c->slot_ : 0;
    serial_ = c ? c->serial_ : 0;
}

// ---- world ------------------------------------------------------------------

namespace {
std::vector<void (*)(World&)>& services_on_create() {
    static std::vector<void (*)(World&)> makers;
    return makers;
}
}  // namespace

namespace detail {
std::size_t next_service_id() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

World::ServiceOnCreate::ServiceOnCreate(void (*make)(World&)) { services_on_create().push_back(make); }

World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {
    g_live.push_back(this);
    g_current = this;
    Registry::instance().reset_statics();
    for (auto make : services_on_create()) make(*this);
}

World::~World() {
    // Quitting: everything gets its disable and destroy, then goes. Handles
    // must resolve against this world while its callbacks run, and a scene
    // change still pending must not be built now.
    World* outer = g_current;
    g_current = this;
    busy_ = true;
    for (std::size_t i = 0; i < services_.size(); ++i)
        if (services_[i]) services_[i]->closing();
    for (int pass = 0; pass < 8 && !roots_.empty(); ++pass) {  // teardown callbacks may create objects
        for (Object* root : std::vector<Object*>(roots_)) mark_removed(*root);
        destroy_removed();
    }
    scheduler_.destroy_routines();
    bool newest = g_live.back() == this;
    std::erase(g_live, this);
    bool outer_alive = std::find(g_live.begin(), g_live.end(), outer) != g_live.end();
    g_current = outer_alive ? outer : g_live.empty() ? nullptr : g_live.back();
    // A newer run's statics are its own: what this teardown wrote into them
    // goes, as long as that run has not begun.
    if (!newest && g_current && g_current->objects_.empty() && g_current->time_.frame == 0)
        Registry::instance().reset_statics();
}

World* World::current() { return g_current; }
World& world() { return *g_current; }

Object& World::create_object(std::string name, Object* parent) { return new_object(std::move(name), parent, true); }

Object& World::new_object(std::string name, Object* parent, bool activate_now) {
    std::uint32_t slot = detail::take_slot(objects_, free_objects_);
    auto object = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    object->slot_ = slot;
    object->serial_ = g_next_serial++;
    object->scene_ = current_scene_;
    Object& o = *object;
    objects_[slot] = {std::move(object), o.serial_};
    ++live_objects_;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        if (parent->removed_) {
            // Made under an object on its way out (e.g. from its destroy): it goes too.
            mark_removed(o);
            return o;
        }
    } else {
        roots_.push_back(&o);
        if (unloading_) {
            // Made by the scene going away (from a disable or destroy): it goes with it.
            mark_removed(o);
            return o;
        }
    }
    if (activate_now && (!parent || parent->active_in_hierarchy_)) activate(o);
    return o;
}

void World::register_component(Object& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    std::uint32_t slot = detail::take_slot(components_, free_components_);
    Component& c = *component;
    c.object_ = &object;
    c.type_ = &type;
    c.slot_ = slot;
    c.serial_ = g_next_serial++;
    c.index_ = static_cast<std::uint32_t>(object.components_.size());
    components_[slot] = {&c, c.serial_};
    object.components_.push_back(std::move(component));
    guarded(&c, "construct", [&] { c.on_construct(); });
}

Object* World::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Object* root : roots())
        if (root->name() == head) {
            if (rest.empty()) return root;
            if (Object* o = root->find(rest)) return o;
        }
    return nullptr;
}

std::vector<Object*> World::roots() const {
    std::vector<Object*> out;
    for (Object* r : roots_)
        if (!r->removed_ && !r->survives_) out.push_back(r);
    for (Object* r : roots_)
        if (!r->removed_ && r->survives_) out.push_back(r);
    return out;
}

std::vector<Object*> World::find_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& s : objects_)
        if (s.object && !s.object->removed_ && s.object->tag_ == tag) out.push_back(s.object.get());
    std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->serial_ < b->serial_; });
    return out;
}

std::vector<Component*> World::find_components(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (const auto& slot : components_)
        if (slot.component && !slot.component->destroyed_ && !slot.component->object_->removed_ &&
            type.is_instance(slot.component))
            out.push_back(slot.component);
    std::sort(out.begin(), out.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
    return out;
}

// ---- lifecycle --------------------------------------------------------------

Object* World::live_slot(std::uint32_t slot, std::uint64_t serial) const {
    if (slot >= objects_.size() || objects_[slot].serial != serial) return nullptr;
    return objects_[slot].object.get();
}

// A callback may re-parent, add or remove children while the engine walks
// them: the walk goes over the list as it was, each child once, skipping any
// that has left in the meantime.
std::vector<std::pair<std::uint32_t, std::uint64_t>> World::snapshot(const std::vector<Object*>& children) {
    std::vector<std::pair<std::uint32_t, std::uint64_t>> out;
    out.reserve(children.size());
    for (Object* c : children) out.emplace_back(c->slot_, c->serial_);
    return out;
}

void World::activate(Object& o) {
    o.active_in_hierarchy_ = true;
    // Index loop: a wake may add components to this very object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (o.removed_ || !o.active_in_hierarchy_) return;
        Component& c = *o.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            guarded(&c, "wake", [&] { c.awake(); });
        }
        if (o.removed_ || !o.active_in_hierarchy_) return;
        if (c.enabled_ && !c.live_) enable_component(c);
    }
    if (o.children_.empty()) return;
    for (auto [slot, serial] : snapshot(o.children_)) {
        if (!o.active_in_hierarchy_ || o.removed_) return;
        Object* child = live_slot(slot, serial);
        if (child && child->parent_ == &o && child->active_self_ && !child->active_in_hierarchy_ && !child->removed_)
            activate(*child);
    }
}

void World::deactivate(Object& o) {
    o.active_in_hierarchy_ = false;
    scheduler_.stop_routines_on(o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (o.active_in_hierarchy_) return;  // a disable moved it under an active parent again
        Component& c = *o.components_[i];
        if (c.live_) disable_component(c);
    }
    if (o.children_.empty() || o.active_in_hierarchy_) return;
    for (auto [slot, serial] : snapshot(o.children_)) {
        if (o.active_in_hierarchy_) return;
        Object* child = live_slot(slot, serial);
        if (child && child->parent_ == &o && child->active_in_hierarchy_) deactivate(*child);
    }
}

void World::enable_component(Component& c) {
    c.live_ = true;
    refresh_updatable(c);
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.emplace_back(c.slot_, c.serial_);
    }
    guarded(&c, "enable", [&] { c.on_enable(); });
}

void World::disable_component(Component& c) {
    c.live_ = false;
    refresh_updatable(c);
    guarded(&c, "disable", [&] { c.on_disable(); });
}

void World::mark_removed(Object& o) {
    if (o.removed_) return;
    o.removed_ = true;
    for (auto& c : o.components_) refresh_updatable(*c);
    scheduler_.stop_routines_on(o);
    removed_.emplace_back(o.slot_, o.serial_);
    // Index loop: a stopped routine's locals may make children here.
    for (std::size_t i = 0; i < o.children_.size(); ++i) mark_removed(*o.children_[i]);
}

void World::destroy_subtree(Object& o) {
    // Parent first: disable the whole subtree, then destroy it.
    if (o.active_in_hierarchy_) deactivate(o);
    std::vector<Object*> order;
    // A destroy may add children or components to the dying subtree: repeat
    // until a pass finds nothing left to destroy.
    for (bool pending = true; pending;) {
        pending = false;
        order.assign(1, &o);
        for (std::size_t i = 0; i < order.size(); ++i)
            for (Object* child : order[i]->children_) order.push_back(child);
        for (Object* x : order) {
            if (!x->removed_) {
                x->removed_ = true;
                for (auto& c : x->components_) refresh_updatable(*c);
            }
            if (x->active_in_hierarchy_) deactivate(*x);
            for (std::size_t i = 0; i < x->components_.size(); ++i) {
                Component* c = x->components_[i].get();
                if (c->destroyed_) continue;
                pending = true;
                scheduler_.stop_routines_of(*c);
                c->destroyed_ = true;
                scheduler_.forget_invokes_of(*c);
                if (c->awoken_) guarded(c, "destroy", [&] { c->on_destroy(); });
            }
        }
    }
}

void World::destroy_removed() {
    std::vector<Object*> doomed;
    while (!removed_.empty()) {
        auto batch = std::move(removed_);
        removed_.clear();
        doomed.clear();
        for (auto [slot, serial] : batch) {
            Object* o = live_slot(slot, serial);
            // Gone already, or going with a removed ancestor, whose destroy takes its subtree.
            if (!o || o->detached_) continue;
            bool ancestor_removed = false;
            for (Object* p = o->parent_; p && !ancestor_removed; p = p->parent_) ancestor_removed = p->removed_;
            if (ancestor_removed) continue;
            destroy_subtree(*o);
            o->detached_ = true;
            doomed.push_back(o);
        }
        detach_and_free(doomed);
    }
}

// Each parent's list (or the roots) drops its destroyed children at once: a
// few are found by address, many go in one pass over the list. Either way
// removing many siblings costs one walk of their list, not one each.
void World::detach_and_free(const std::vector<Object*>& subtree_roots) {
    std::vector<std::pair<Object*, Object*>> by_parent;  // parent (null: the roots), child
    by_parent.reserve(subtree_roots.size());
    for (Object* o : subtree_roots) by_parent.emplace_back(o->parent_, o);
    std::sort(by_parent.begin(), by_parent.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < by_parent.size();) {
        Object* parent = by_parent[i].first;
        std::size_t end = i;
        while (end < by_parent.size() && by_parent[end].first == parent) ++end;
        auto& list = parent ? parent->children_ : roots_;
        if (end - i <= 8) {
            for (std::size_t k = i; k < end; ++k) {
                // Usually among the newest: look from the back.
                auto it = std::find(list.rbegin(), list.rend(), by_parent[k].second);
                if (it != list.rend()) list.erase(std::next(it).base());
            }
        } else {
            std::erase_if(list, [](Object* c) { return c->detached_; });
        }
        i = end;
    }
    for (Object* o : subtree_roots) free_subtree(*o);
}

void World::free_subtree(Object& root) {
    std::vector<Object*> order{&root};
    for (std::size_t i = 0; i < order.size(); ++i)
        for (Object* child : order[i]->children_) order.push_back(child);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object& o = **it;
        for (auto& c : o.components_) {
            drop_updatable(*c);
            components_[c->slot_] = {};
            free_components_.push_back(c->slot_);
        }
        std::uint32_t slot = o.slot_;
        --live_objects_;
        objects_[slot] = {};  // deletes the object
        free_objects_.push_back(slot);
    }
}

// ---- frame ------------------------------------------------------------------

void World::set_time_scale(double scale) {
    if (!std::isfinite(scale)) {
        log_warning("time scale " + std::to_string(scale) + " refused: it must be a finite number; keeping " +
                    std::to_string(time_.scale));
        return;
    }
    time_.scale = scale < 0 ? 0 : scale;
}

void World::step(double dt) {
    bool outer = busy_;
    busy_ = true;
    input_.begin_frame();
    ++time_.frame;
    time_.unscaled_delta = dt;
    time_.unscaled += dt;
    time_.delta = dt * time_.scale;
    time_.scaled += time_.delta;
    run_starts();
    run_updates();
    scheduler_.run_invokes();
    scheduler_.run_routines();
    if (draw_) draw_();
    end_of_frame();
    busy_ = outer;
}

void World::run_starts() {
    auto queue = std::move(start_queue_);
    start_queue_.clear();
    for (auto [slot, serial] : queue) {
        Component* c = detail::lookup_component(slot, serial);
        if (!c) continue;
        c->start_queued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        if (c->wants_update_) new_updatables_.push_back(c);
        guarded(c, "start", [&] { c->start(); });
    }
}

// Per-frame order: object order, then component order.
bool World::update_before(const Component* a, const Component* b) {
    if (a->object_->serial_ != b->object_->serial_) return a->object_->serial_ < b->object_->serial_;
    return a->index_ < b->index_;
}

void World::drop_updatable(Component& c) {
    if (c.update_slot_ == none) return;
    updatables_[c.update_slot_] = {nullptr, false};
    c.update_slot_ = none;
    ++updatable_holes_;
}

// Newly started components join the per-frame list: usually at its end (a
// new object is the newest); otherwise by one merge. Holes left by
// components that went are squeezed out once they are a quarter of the list.
void World::refresh_updatable(const Component& c) {
    if (c.update_slot_ != none) updatables_[c.update_slot_].active = c.live_ && !c.object_->removed_;
}

void World::merge_new_updatables() {
    std::erase_if(new_updatables_,
                  [](Component* c) { return c->destroyed_ || !c->wants_update_ || c->update_slot_ != none; });
    if (new_updatables_.empty() && updatable_holes_ * 4 <= updatables_.size()) return;
    std::sort(new_updatables_.begin(), new_updatables_.end(), update_before);
    bool append = true;
    if (!new_updatables_.empty()) {
        Component* last = nullptr;
        for (auto it = updatables_.rbegin(); it != updatables_.rend() && !last; ++it) last = it->component;
        append = !last || update_before(last, new_updatables_.front());
    }
    bool squeeze = updatable_holes_ > 0 && (!append || updatable_holes_ * 4 > updatables_.size());
    if (squeeze) {
        std::erase_if(updatables_, [](const Updatable& u) { return !u.component; });
        updatable_holes_ = 0;
    }
    std::size_t old_size = updatables_.size();
    for (Component* c : new_updatables_) updatables_.push_back({c, c->live_ && !c->object_->removed_});
    new_updatables_.clear();
    if (!append)
        std::inplace_merge(updatables_.begin(), updatables_.begin() + static_cast<std::ptrdiff_t>(old_size),
                           updatables_.end(),
                           [](const Updatable& a, const Updatable& b) { return update_before(a.component, b.component); });
    for (std::size_t i = squeeze || !append ? 0 : old_size; i < updatables_.size(); ++i)
        if (updatables_[i].component) updatables_[i].component->update_slot_ = static_cast<std::uint32_t>(i);
}

void World::run_updates() {
    // The list neither grows nor moves while it runs (a frame stepped from an
    // update merges nothing): what starts now joins at the next frame.
    if (!updating_) merge_new_updatables();
    bool outer = std::exchange(updating_, true);
    const Updatable* list = updatables_.data();
    for (std::size_t i = 0, n = updatables_.size(); i < n; ++i) {
        if (!list[i].active) continue;
        Component* c = list[i].component;
        try {
            c->update();
        } catch (const std::exception& e) {
            report_failure(e, c, "update");
        }
    }
    updating_ = outer;
}

void World::end_of_frame() {
    destroy_removed();
    for (std::size_t i = 0; i < services_.size(); ++i)  // by index: a service may make another
        if (services_[i]) services_[i]->end_of_frame();
}

World::Footprint World::footprint() const {
    return {objects_.size(), components_.size(), scheduler_.routine_slots(), scheduler_.invoke_entries(),
            updatables_.size(), start_queue_.size()};
}

bool World::timer_pending() const {
    return scheduler_.pending() ||
           std::any_of(services_.begin(), services_.end(), [](auto& s) { return s && s->pending(); });
}

void World::unload_scene_objects() {
    unloading_ = true;
    for (Object* root : std::vector<Object*>(roots_))
        if (!root->survives_) mark_removed(*root);
    destroy_removed();
    unloading_ = false;
    // Components that never reached a frame leave their start behind: scenes
    // loaded one after another without a frame would pile those up.
    std::erase_if(start_queue_, [](const auto& queued) { return !detail::lookup_component(queued.first, queued.second); });
}

void World::replace_scene(std::string name, const std::function<std::vector<Object*>()>& build) {
    bool outer = busy_;
    busy_ = true;
    unload_scene_objects();
    current_scene_ = std::move(name);
    for (Object* r : build())
        if (r->active_self_ && !r->removed_ && !r->active_in_hierarchy_) activate(*r);
    busy_ = outer;
}

void World::activate_built(Object& root, Object* parent) {
    if (root.active_self_ && (!parent || parent->active_in_hierarchy_)) activate(root);
}

}  // namespace engine
