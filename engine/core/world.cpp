#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
World* g_current = nullptr;
std::vector<World*> g_live;  // every World not yet destroyed, oldest first
std::atomic<std::uint64_t> g_next_serial{1};
// Waits end when the clock reaches them, give or take float rounding of
// summed frame times (six frames of 1/60 s must make 0.1 s).
constexpr double time_epsilon = 1e-9;
constexpr std::uint32_t none = UINT32_MAX;

// A free slot of `slots` (reused first, so the lists stay as long as the most ever alive at once).
template <class T>
std::uint32_t take_slot(std::vector<T>& slots, std::vector<std::uint32_t>& free) {
    if (free.empty()) {
        slots.emplace_back();
        return static_cast<std::uint32_t>(slots.size() - 1);
    }
    std::uint32_t slot = free.back();
    free.pop_back();
    return slot;
}

// Delays are written as floats (0.1f is 1.49e-9 above 0.1): a value that is
// exactly a float counts as the decimal it was written as.
double as_written(double seconds) {
    auto f = static_cast<float>(seconds);
    if (!std::isfinite(seconds) || static_cast<double>(f) != seconds) return seconds;
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, f);
    double decimal = seconds;
    std::from_chars(text, written.ptr, decimal);
    return decimal;
}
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
    auto left = std::move(routines_);  // a frame's locals may start routines as it goes
    routines_.clear();
    for (auto& r : left)
        if (r.handle) r.handle.destroy();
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
    std::uint32_t slot = take_slot(objects_, free_objects_);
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
    std::uint32_t slot = take_slot(components_, free_components_);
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
    stop_routines_on(o);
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
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.emplace_back(c.slot_, c.serial_);
    }
    guarded(&c, "enable", [&] { c.on_enable(); });
}

void World::disable_component(Component& c) {
    c.live_ = false;
    guarded(&c, "disable", [&] { c.on_disable(); });
}

void World::mark_removed(Object& o) {
    if (o.removed_) return;
    o.removed_ = true;
    stop_routines_on(o);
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
            x->removed_ = true;
            if (x->active_in_hierarchy_) deactivate(*x);
            for (std::size_t i = 0; i < x->components_.size(); ++i) {
                Component* c = x->components_[i].get();
                if (c->destroyed_) continue;
                pending = true;
                stop_routines_of(*c);
                c->destroyed_ = true;
                forget_invokes_of(*c);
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
    run_invokes();
    run_routines();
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
    updatables_[c.update_slot_] = nullptr;
    c.update_slot_ = none;
    ++updatable_holes_;
}

// Newly started components join the per-frame list: usually at its end (a
// new object is the newest); otherwise by one merge. Holes left by
// components that went are squeezed out once they are a quarter of the list.
void World::merge_new_updatables() {
    std::erase_if(new_updatables_,
                  [](Component* c) { return c->destroyed_ || !c->wants_update_ || c->update_slot_ != none; });
    if (new_updatables_.empty() && updatable_holes_ * 4 <= updatables_.size()) return;
    std::sort(new_updatables_.begin(), new_updatables_.end(), update_before);
    bool append = true;
    if (!new_updatables_.empty()) {
        Component* last = nullptr;
        for (auto it = updatables_.rbegin(); it != updatables_.rend() && !last; ++it) last = *it;
        append = !last || update_before(last, new_updatables_.front());
    }
    bool squeeze = updatable_holes_ > 0 && (!append || updatable_holes_ * 4 > updatables_.size());
    if (squeeze) {
        std::erase(updatables_, nullptr);
        updatable_holes_ = 0;
    }
    std::size_t old_size = updatables_.size();
    updatables_.insert(updatables_.end(), new_updatables_.begin(), new_updatables_.end());
    new_updatables_.clear();
    if (!append)
        std::inplace_merge(updatables_.begin(), updatables_.begin() + static_cast<std::ptrdiff_t>(old_size),
                           updatables_.end(), update_before);
    for (std::size_t i = squeeze || !append ? 0 : old_size; i < updatables_.size(); ++i)
        if (updatables_[i]) updatables_[i]->update_slot_ = static_cast<std::uint32_t>(i);
}

void World::run_updates() {
    merge_new_updatables();
    for (std::size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        if (!c || !c->live_ || c->object_->removed_) continue;
        try {
            c->update();
        } catch (const std::exception& e) {
            report_failure(e, c, "update");
        }
        if (!c->wants_update_) drop_updatable(*c);
    }
}

// ---- delayed calls ----------------------------------------------------------

void World::schedule(Component& c, std::string_view operation, double seconds) {
    const OpInfo* op = c.type_->op(operation);
    if (!op || op->arg != ArgKind::none) {
        log_warning(describe(c) + ": no operation '" + std::string(operation) + "' to call later");
        return;
    }
    if (c.destroyed_) return;
    double due = time_.scaled + std::max(0.0, as_written(seconds));
    invokes_.push_back({due, invoke_order_++, c.slot_, c.serial_, op});
    ++c.pending_invokes_;
    next_invoke_due_ = std::min(next_invoke_due_, due);
}

void World::cancel(Component& c, std::string_view operation) {
    if (c.pending_invokes_ == 0) return;
    auto matches = [&](const PendingInvoke& p) {
        return p.op && p.slot == c.slot_ && p.serial == c.serial_ && (operation.empty() || p.op->name == operation);
    };
    c.pending_invokes_ -= static_cast<std::uint32_t>(std::erase_if(invokes_, matches));
    for (auto& p : firing_)
        if (matches(p)) {
            p.op = nullptr;  // cancelled by a call running before it
            --c.pending_invokes_;
        }
}

bool World::timer_pending() const {
    // Calls of removed components stay in the list until it is swept: they do not count.
    const auto live = [](const PendingInvoke& p) { return p.op && detail::lookup_component(p.slot, p.serial); };
    return std::any_of(invokes_.begin(), invokes_.end(), live) ||
           std::any_of(services_.begin(), services_.end(), [](auto& s) { return s && s->pending(); }) ||
           std::any_of(routines_.begin(), routines_.end(), [](const RoutineState& r) { return r.in_use; });
}

bool World::invoking(const Component& c, std::string_view operation) const {
    if (c.pending_invokes_ == 0) return false;
    auto matches = [&](const PendingInvoke& p) {
        return p.op && p.slot == c.slot_ && p.serial == c.serial_ && p.op->name == operation;
    };
    return std::any_of(invokes_.begin(), invokes_.end(), matches) ||
           std::any_of(firing_.begin(), firing_.end(), matches);
}

// A destroyed component's calls are dead weight: squeezed out once they
// outnumber the live ones, so a long pause cannot pile them up.
void World::forget_invokes_of(Component& c) {
    dead_invokes_ += std::exchange(c.pending_invokes_, 0);
    if (dead_invokes_ < 64 || dead_invokes_ * 2 < invokes_.size()) return;
    std::erase_if(invokes_, [&](const PendingInvoke& p) {
        const ComponentSlot& s = components_[p.slot];
        return s.serial != p.serial || !s.component || s.component->destroyed_;
    });
    dead_invokes_ = 0;
    next_invoke_due_ = std::numeric_limits<double>::infinity();
    for (const auto& p : invokes_) next_invoke_due_ = std::min(next_invoke_due_, p.due);
}

void World::run_invokes() {
    const double now = time_.scaled + time_epsilon;
    if (next_invoke_due_ > now) return;
    // Calls scheduled while these run go to invokes_ and wait for the next frame.
    auto split = std::partition(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) { return p.due > now; });
    firing_.assign(split, invokes_.end());
    invokes_.erase(split, invokes_.end());
    next_invoke_due_ = std::numeric_limits<double>::infinity();
    for (const auto& p : invokes_) next_invoke_due_ = std::min(next_invoke_due_, p.due);
    std::sort(firing_.begin(), firing_.end());
    for (std::size_t i = 0; i < firing_.size(); ++i) {
        const OpInfo* op = std::exchange(firing_[i].op, nullptr);  // no longer pending while it runs
        if (!op) continue;
        Component* c = detail::lookup_component(firing_[i].slot, firing_[i].serial);
        if (!c) continue;
        --c->pending_invokes_;
        guarded(c, op->name, [&] { op->call(*c, Arg{}); });
    }
    firing_.clear();
}

// ---- routines ---------------------------------------------------------------

void World::start_routine(Component& c, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!c.object_->active_in_hierarchy_ || c.object_->removed_ || c.destroyed_) {
        // A hidden object cannot run routines.
        h.destroy();
        log_warning(describe(c) + ": routine not started, the object is inactive");
        return;
    }
    std::uint32_t index = take_slot(routines_, free_routines_);
    RoutineState& r = routines_[index];
    r.in_use = true;
    r.owner_slot = c.slot_;
    r.owner_serial = c.serial_;
    r.handle = h;
    r.wait = {};
    r.born_pass = routine_pass_;
    r.prev = none;
    r.next = c.first_routine_;
    if (r.next != none) routines_[r.next].prev = index;
    c.first_routine_ = index;
    resume(index, r.generation);
}

// Unlinks a routine from its owner and frees its slot (its frame is the caller's to destroy).
void World::free_routine(std::uint32_t index) {
    RoutineState& r = routines_[index];
    if (r.prev != none) {
        routines_[r.prev].next = r.next;
    } else if (Component* owner = components_[r.owner_slot].component;
               owner && components_[r.owner_slot].serial == r.owner_serial) {
        owner->first_routine_ = r.next;
    }
    if (r.next != none) routines_[r.next].prev = r.prev;
    std::uint32_t next_generation = r.generation + 1;
    r = RoutineState{};
    r.generation = next_generation;
    free_routines_.push_back(index);
}

void World::resume(std::uint32_t index, std::uint32_t generation) {
    auto same = [&] { return index < routines_.size() && routines_[index].in_use && routines_[index].generation == generation; };
    if (!same() || !routines_[index].handle) return;
    RoutineState& state = routines_[index];
    Routine::Handle h = std::exchange(state.handle, {});  // running: a stop must not destroy it now
    Component* owner = detail::lookup_component(state.owner_slot, state.owner_serial);

    WaitRequest request;
    WaitRequest* outer = wait_target_;
    wait_target_ = &request;
    h.resume();  // may start routines: `state` may have moved
    wait_target_ = outer;

    if (h.done()) {
        auto error = h.promise().error;
        h.destroy();
        if (same()) free_routine(index);
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                report_failure(e, owner, "routine");
            } catch (...) {
                log_warning("a routine failed with an unknown error");
            }
        }
        return;
    }
    if (same()) {
        routines_[index].handle = h;
        routines_[index].wait = request;
    } else {
        h.destroy();  // stopped while it ran; it is suspended now, so this is safe
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
    World& w = world();
    if (!w.wait_target_) return;
    w.wait_target_->by_frame = false;
    w.wait_target_->wake_time = w.time_.scaled + as_written(seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
    World& w = world();
    if (!w.wait_target_) return;
    w.wait_target_->by_frame = true;
    w.wait_target_->wake_frame = w.time_.frame + 1;
}

// One look at each routine; those started during the pass wait for the next.
void World::run_routines() {
    ++routine_pass_;
    const double now = time_.scaled + time_epsilon;
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        const RoutineState& r = routines_[i];
        if (!r.in_use || !r.handle || r.born_pass == routine_pass_) continue;
        bool ready = r.wait.by_frame ? time_.frame >= r.wait.wake_frame : now >= r.wait.wake_time;
        if (ready) resume(static_cast<std::uint32_t>(i), r.generation);
    }
}

void World::stop_routines_of(const Component& c) {
    if (c.first_routine_ == none) return;
    // Destroying a frame runs its locals' destructors, which may start
    // routines: the list is made whole first, the frames go after.
    std::vector<Routine::Handle> frames;
    while (c.first_routine_ != none) {
        std::uint32_t index = c.first_routine_;
        if (routines_[index].handle) frames.push_back(routines_[index].handle);
        free_routine(index);
    }
    for (Routine::Handle h : frames) h.destroy();
}

void World::stop_routines_on(const Object& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) stop_routines_of(*o.components_[i]);
}

void World::end_of_frame() {
    destroy_removed();
    for (std::size_t i = 0; i < services_.size(); ++i)  // by index: a service may make another
        if (services_[i]) services_[i]->end_of_frame();
}

World::Footprint World::footprint() const {
    return {objects_.size(), components_.size(), routines_.size(), invokes_.size(), updatables_.size(),
            start_queue_.size()};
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

// ---- named operations and failures ------------------------------------------

bool World::call(Component& c, std::string_view operation, const Arg& arg, std::string* error) {
    const OpInfo* op = c.type_->op(operation, arg);
    if (!op) {
        if (error) *error = c.type_->name + " has no operation '" + std::string(operation) + "'";
        return false;
    }
    bool ok = true;
    Arg coerced = detail::coerce(arg, op->arg, &ok);
    if (!ok) {
        if (error)
            *error = c.type_->name + "." + op->name + " takes " + std::string(arg_kind_name(op->arg)) + ", not " +
                     arg_to_string(arg);
        return false;
    }
    guarded(&c, op->name, [&] { op->call(c, coerced); });
    return true;
}

bool World::call_with_args(Component& c, std::string_view operation, const std::vector<Arg>& args,
                           std::string* error) {
    const OpInfo* op = c.type_->op(operation);
    if (!op || op->arg != ArgKind::several) {
        if (op && args.size() > 1) {
            if (error)
                *error = c.type_->name + "." + op->name + " takes " + std::string(arg_kind_name(op->arg)) + ", not " +
                         std::to_string(args.size()) + " arguments";
            return false;
        }
        return call(c, operation, args.empty() ? Arg{} : args.front(), error);
    }
    auto kinds = [&] {
        std::string out;
        for (ArgKind k : op->params) out += (out.empty() ? "" : ", ") + std::string(arg_kind_name(k));
        return out;
    };
    if (args.size() != op->params.size()) {
        if (error)
            *error = c.type_->name + "." + op->name + " takes " + std::to_string(op->params.size()) + " arguments (" +
                     kinds() + "), not " + std::to_string(args.size());
        return false;
    }
    std::vector<Arg> coerced(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool ok = true;
        coerced[i] = detail::coerce(args[i], op->params[i], &ok);
        if (!ok) {
            if (error)
                *error = c.type_->name + "." + op->name + " takes " + kinds() + "; argument " + std::to_string(i + 1) +
                         " is " + arg_to_string(args[i]);
            return false;
        }
    }
    guarded(&c, op->name, [&] { op->call_args(c, coerced); });
    return true;
}

std::string World::describe(const Component& c) const {
    return "scene '" + (c.object_->survives_ ? std::string("(surviving loads)") : c.object_->scene_) +
           "', object '" + c.object_->path() + "', component '" + c.type_->name + "'";
}

namespace {
// The component whose field sits at `address`, searching `first` before the rest.
bool locate_field(const World& w, const Component* first, const void* address, std::string& where) {
    auto try_component = [&](const Component* c) {
        std::string path;
        if (c->type().locate(const_cast<Component*>(c), address, path)) {
            where = w.describe(*c) + ", field '" + path + "'";
            return true;
        }
        return false;
    };
    if (first && try_component(first)) return true;
    std::string name;
    if (Registry::instance().locate_static(address, name)) {
        where = "static '" + name + "'";
        return true;
    }
    for (const TypeInfo* t : Registry::instance().types())
        for (Component* c : w.find_components(*t))
            if (&c->type() == t && c != first && try_component(c)) return true;
    return false;
}
}  // namespace

void World::report_failure(const std::exception& error, const Component* c, std::string_view callback) {
    std::string during = c ? " (during " + c->type_->name + "." + std::string(callback) + " on '" +
                                 c->object_->path() + "')"
                           : "";
    if (auto* config = dynamic_cast<const ConfigError*>(&error)) {
        std::string where;
        if (config->field && locate_field(*this, c, config->field, where))
            log_warning("configuration error: " + where + ": " + config->what() + during);
        else if (c)
            log_warning("configuration error: " + describe(*c) + ": " + config->what() + " (in " +
                        std::string(callback) + ")");
        else
            log_warning(std::string("configuration error: ") + config->what());
        return;
    }
    log_warning(std::string("error: ") + error.what() + (c ? " in " + describe(*c) : "") + during);
}

}  // namespace engine
