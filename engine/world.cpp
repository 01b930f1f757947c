/*
 * Runs one simulated world: it owns the objects, drives the components' callbacks through each
 * frame, and swaps scenes. A frame in step advances the clocks, then runs queued starts, updates,
 * delayed calls, routines and the draw hook, and lastly frees removed objects and applies a
 * pending scene. Removal has two phases: marking hides an object from handles and searches at
 * once, while its memory stays until the end of the frame, so the loops can hold raw pointers.
 * Handles are slot and serial pairs resolved against the current world. Callbacks may create,
 * remove or cancel things while a loop runs, which is why the loops use indexes, snapshots and
 * fresh lookups.
 */
#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/scene_file.h"

namespace engine {

namespace {
// The world that handles, waits and world() resolve against; the constructor sets it and the
// destructor hands it back, so worlds can nest.
World* g_current = nullptr;
// Shared by all worlds and never reset, so a handle kept from one world cannot match an object
// that sits in the same slot of a later one.
std::atomic<std::uint64_t> g_next_serial{1};
// Waits end when the clock reaches them, give or take float rounding of
// summed frame times (six frames of 1/60 s must make 0.1 s).
constexpr double time_epsilon = 1e-9;
}  // namespace

// ---- handles ----------------------------------------------------------------

namespace detail {
// Slots are reused but serials are not: if slot 3 held serial 7 and now holds serial 20, a handle
// (3, 7) gives null instead of the newcomer. An object marked removed also gives null, although it
// still exists until it is freed.
Object* lookup_object(std::uint32_t slot, std::uint64_t serial) {
    World* w = g_current;
    if (!w || slot >= w->objects_.size()) return nullptr;
    auto& s = w->objects_[slot];
    if (s.serial != serial || !s.object || s.object->removed_) return nullptr;
    return s.object.get();
}

// A component stops resolving as soon as its own destroy begins or its object is marked removed,
// whichever comes first. Delayed calls and queued starts rely on this to skip dead targets.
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

// Null is stored as serial 0, which no component carries because serials start at 1.
void ComponentRefBase::assign(const Component* c) {
    slot_ = c ? c->slot_ : 0;
    serial_ = c ? c->serial_ : 0;
}

// ---- world ------------------------------------------------------------------

World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {
    // Remembered so that the destructor can make the enclosing world current again.
    previous_current_ = g_current;
    g_current = this;
    // Statics outlive a world, so they are reset before this one loads its catalog or any scene.
    Registry::instance().reset_statics();
    if (!config_.data_dir.empty()) {
        auto manifest = config_.data_dir / "assets" / "manifest.json";
        // Both the manifest and the build list are optional; a data directory without them still
        // gives a usable world.
        if (std::filesystem::exists(manifest)) AssetCatalog::instance().load(manifest);
        if (std::filesystem::exists(config_.data_dir / "scenes" / "build_list.json")) load_build_list();
    }
}

bool World::load_build_list() {
    std::string error;
    auto path = config_.data_dir / "scenes" / "build_list.json";
    if (!read_build_list(path, &build_list_, &error)) {
        log_warning(error);
        return false;
    }
    return true;
}

World::~World() {
    // Quitting: everything gets its disable and destroy, then goes. Handles
    // must resolve against this world while its callbacks run, and a scene
    // change still pending must not be built now.
    World* outer = g_current;
    g_current = this;
    pending_load_.reset();
    // Each pass takes a copy of the roots, because freeing objects edits roots_. The cap of 8 ends
    // the loop even if callbacks keep creating new roots.
    for (int pass = 0; pass < 8 && !roots_.empty(); ++pass) {  // teardown callbacks may create objects
        for (Object* root : std::vector<Object*>(roots_)) mark_removed(*root);
        destroy_removed();
    }
    // Frees the coroutine frames still suspended after the objects are gone; an empty handle marks
    // an entry with nothing to free.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // If this world was current, its predecessor takes over; if another world was current when
    // destruction began, that one is put back.
    g_current = outer == this ? previous_current_ : outer;
}

World* World::current() { return g_current; }
World& world() { return *g_current; }

Object& World::create_object(std::string name, Object* parent) { return new_object(std::move(name), parent, true); }

// Gives the object a slot, reusing a freed one first, and links it under its parent or among the
// roots. With activate_now false the caller must activate it later, which lets a whole tree be
// built before the first wake runs.
Object& World::new_object(std::string name, Object* parent, bool activate_now) {
    std::uint32_t slot;
    if (!free_objects_.empty()) {
        slot = free_objects_.back();
        free_objects_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    auto object = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    object->slot_ = slot;
    object->serial_ = g_next_serial++;
    // The object keeps the scene name current at its creation; describe prints it later.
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
    }
    // Under an inactive parent the object stays inactive until activate walks down from that
    // parent.
    if (activate_now && (!parent || parent->active_in_hierarchy_)) activate(o);
    return o;
}

// The object owns the component; the slot table holds only a raw pointer for handles and searches.
// The construct callback comes last, when slot, serial and object are all set, so it can already
// make handles to itself.
void World::register_component(Object& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    std::uint32_t slot;
    if (!free_components_.empty()) {
        slot = free_components_.back();
        free_components_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
    }
    Component& c = *component;
    c.object_ = &object;
    c.type_ = &type;
    c.slot_ = slot;
    c.serial_ = g_next_serial++;
    // The position on the object, which settles the update order among components of the same
    // object.
    c.index_ = static_cast<std::uint32_t>(object.components_.size());
    components_[slot] = {&c, c.serial_};
    object.components_.push_back(std::move(component));
    guarded(&c, "construct", [&] { c.on_construct(); });
}

Object* World::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // For "UI/Panel/Ok" the head is "UI" and the rest "Panel/Ok". A root with the right name but
    // without the rest does not end the search, so several roots may share a name.
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Object* root : roots())
        if (root->name() == head) {
            if (rest.empty()) return root;
            if (Object* o = root->find(rest)) return o;
        }
    return nullptr;
}

// Roots of the current scene come before those that survive loads, so find prefers a scene's own
// object over a survivor with the same path. Marked roots are left out.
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
    // Slot order is not creation order once slots are reused: a new object with serial 12 may sit
    // in slot 0, ahead of serial 5 in slot 3. Sorting by serial restores creation order.
    std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->serial_ < b->serial_; });
    return out;
}

// Scans the entire component table and returns matches in creation order, including those that are
// disabled or on inactive objects; callers filter those themselves.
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

void World::activate(Object& o) {
    // Set before the callbacks so that they see the object as active. Its own components come
    // first, each woken and then enabled before the next, and then the children.
    o.active_in_hierarchy_ = true;
    // Index loop: a wake may add components to this very object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // The previous callback may have hidden or removed this object, in which case the
        // remaining components must not be woken or enabled.
        if (o.removed_ || !o.active_in_hierarchy_) return;
        Component& c = *o.components_[i];
        // Wake runs once in a component's life; after a later reactivation only enable runs again.
        if (!c.awoken_) {
            c.awoken_ = true;
            guarded(&c, "wake", [&] { c.awake(); });
        }
        if (o.removed_ || !o.active_in_hierarchy_) return;
        if (c.enabled_ && !c.live_) enable_component(c);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        Object* child = o.children_[i];
        if (!o.active_in_hierarchy_ || o.removed_) return;
        // A child switched off by its own flag stays off, with all that is below it.
        if (child->active_self_ && !child->active_in_hierarchy_ && !child->removed_) activate(*child);
    }
}

// Turns off the whole subtree and stops its routines for good; reactivation does not resume them.
// The children's active_self_ is left alone, so activate knows which of them to bring back.
void World::deactivate(Object& o) {
    o.active_in_hierarchy_ = false;
    stop_routines_on(o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.live_) disable_component(c);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        Object* child = o.children_[i];
        if (child->active_in_hierarchy_) deactivate(*child);
    }
}

void World::enable_component(Component& c) {
    c.live_ = true;
    // Queues the start at most once, however often the component is toggled before it runs. The
    // start itself waits for the next run_starts.
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.emplace_back(c.slot_, c.serial_);
    }
    guarded(&c, "enable", [&] { c.on_enable(); });
}

// Routines keep running when only the component is disabled; they end when its object is
// deactivated or removed.
void World::disable_component(Component& c) {
    c.live_ = false;
    guarded(&c, "disable", [&] { c.on_disable(); });
}

// Only marks and lists the subtree; destroy_removed does the real work later. An object already
// marked returns early, so removing it twice is harmless and its disable and destroy callbacks are
// not repeated.
void World::mark_removed(Object& o) {
    if (o.removed_) return;
    o.removed_ = true;
    stop_routines_on(o);
    removed_.emplace_back(o.slot_, o.serial_);
    for (Object* child : o.children_) mark_removed(*child);
}

void World::destroy_now(Object& o) {
    // Parent first: disable the whole subtree, then destroy it.
    if (o.active_in_hierarchy_) deactivate(o);
    std::vector<Object*> order;
    auto collect = [&] {
        // Breadth first: the list grows while it is walked, so each parent stands before its
        // children.
        order.assign(1, &o);
        for (std::size_t i = 0; i < order.size(); ++i)
            for (Object* child : order[i]->children_) order.push_back(child);
    };
    // A destroy may add children or components to the dying subtree: repeat
    // until a pass finds nothing left to destroy.
    for (bool pending = true; pending;) {
        pending = false;
        collect();
        for (Object* x : order) {
            x->removed_ = true;
            if (x->active_in_hierarchy_) deactivate(*x);
            for (std::size_t i = 0; i < x->components_.size(); ++i) {
                Component* c = x->components_[i].get();
                if (c->destroyed_) continue;
                pending = true;
                stop_routines_of(*c);
                // Pending delayed calls see a dead component and drop out.
                c->destroyed_ = true;
                // A component that was never woken gets no destroy callback, which keeps wake and
                // destroy paired.
                if (c->awoken_) guarded(c, "destroy", [&] { c->on_destroy(); });
            }
        }
    }
    // Backwards frees children before parents, since free_object edits the parent's child list and
    // so needs the parent alive.
    for (auto it = order.rbegin(); it != order.rend(); ++it) free_object(**it);
}

void World::destroy_removed() {
    // Destroy callbacks may mark further objects, which land in removed_ again and are handled by
    // the next round.
    while (!removed_.empty()) {
        auto batch = std::move(removed_);
        removed_.clear();
        for (auto [slot, serial] : batch) {
            // Gone already with a removed ancestor, whose destroy took its subtree.
            if (objects_[slot].serial != serial || !objects_[slot].object) continue;
            Object* o = objects_[slot].object.get();
            bool ancestor_removed = false;
            for (Object* p = o->parent_; p; p = p->parent_) ancestor_removed = ancestor_removed || p->removed_;
            // Only the topmost marked object is destroyed, taking its subtree along. If B was
            // marked first and then its parent A, the entry for B is skipped here and A's entry
            // destroys both.
            if (!ancestor_removed) destroy_now(*o);
        }
    }
}

void World::free_object(Object& o) {
    if (o.parent_) {
        auto& siblings = o.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &o), siblings.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
    for (auto& c : o.components_) {
        components_[c->slot_] = {};
        free_components_.push_back(c->slot_);
    }
    std::uint32_t slot = o.slot_;
    --live_objects_;
    // The cached update list may still point at these components, so it must be rebuilt before its
    // next use.
    updatables_dirty_ = true;
    objects_[slot] = {};  // deletes the object
    free_objects_.push_back(slot);
}

// ---- frame ------------------------------------------------------------------

void World::step(double dt) {
    // While this is set, load_scene_now and load_scene_text_now queue their scene rather than
    // replace objects the loops below still point to.
    in_frame_ = true;
    input_.begin_frame();
    ++time_.frame;
    time_.unscaled_delta = dt;
    time_.unscaled += dt;
    // With a scale of 0 the scaled clock stands still, so timed waits and delayed calls hold,
    // while starts and updates still run with a delta of 0.
    time_.delta = dt * time_.scale;
    time_.scaled += time_.delta;
    run_starts();
    run_updates();
    run_invokes();
    run_routines();
    if (draw_) draw_();
    in_frame_ = false;
    // Freeing and scene swaps come after drawing, once no loop holds an object pointer.
    end_of_frame();
}

void World::run_starts() {
    // Taking the queue first means that a component enabled by one of these starts waits for the
    // next frame's run.
    auto queue = std::move(start_queue_);
    start_queue_.clear();
    for (auto [slot, serial] : queue) {
        Component* c = detail::lookup_component(slot, serial);
        if (!c) continue;
        // Cleared even if the component is disabled by now, so that enabling it again puts it back
        // in the queue.
        c->start_queued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        updatables_dirty_ = true;
        guarded(c, "start", [&] { c->start(); });
    }
}

void World::run_updates() {
    // The sorted list is kept between frames and rebuilt only when a component has started, been
    // freed or stopped wanting updates. The order is object creation, then position on the object.
    if (updatables_dirty_) {
        updatables_.clear();
        for (const auto& s : components_)
            if (s.component && s.component->started_ && s.component->wants_update_ && !s.component->destroyed_)
                updatables_.push_back(s.component);
        std::sort(updatables_.begin(), updatables_.end(), [](Component* a, Component* b) {
            if (a->object_->serial_ != b->object_->serial_) return a->object_->serial_ < b->object_->serial_;
            return a->index_ < b->index_;
        });
        updatables_dirty_ = false;
    }
    for (Component* c : updatables_) {
        // An earlier update in this loop may have disabled or removed this one. The pointer itself
        // stays valid, since removal during a frame only marks.
        if (!c->live_ || c->object_->removed_ || !c->wants_update_) continue;
        try {
            c->update();
        } catch (const std::exception& e) {
            report_failure(e, c, "update");
        }
        if (!c->wants_update_) updatables_dirty_ = true;
    }
}

// The delay counts in scaled time and a negative one becomes 0. A zero delay asked for in an
// update fires in the same frame, because run_invokes comes later; asked for by a delayed call, it
// fires in the next.
void World::schedule(Component& c, std::string_view operation, double seconds) {
    const OpInfo* op = c.type_->op(operation);
    if (!op || op->arg != ArgKind::none) {
        log_warning(describe(c) + ": no operation '" + std::string(operation) + "' to call later");
        return;
    }
    double due = time_.scaled + std::max(0.0, seconds);
    invokes_.push_back({due, invoke_order_++, c.slot_, c.serial_, op});
    next_invoke_due_ = std::min(next_invoke_due_, due);
}

// An empty operation cancels every pending call of the component. next_invoke_due_ is not raised:
// with calls due at 2 and 5 and the first cancelled, run_invokes looks once at 2, finds nothing
// and moves the mark to 5.
void World::cancel(const Component& c, std::string_view operation) {
    auto matches = [&](const PendingInvoke& p) {
        return p.op && p.slot == c.slot_ && p.serial == c.serial_ && (operation.empty() || p.op->name == operation);
    };
    std::erase_if(invokes_, matches);
    // Entries of the running batch are blanked, not erased, because run_invokes is walking that
    // vector by index.
    for (auto& p : firing_)
        if (matches(p)) p.op = nullptr;  // cancelled by a call running before it
}

bool World::invoking(const Component& c, std::string_view operation) const {
    auto matches = [&](const PendingInvoke& p) {
        return p.op && p.slot == c.slot_ && p.serial == c.serial_ && p.op->name == operation;
    };
    // The batch being fired has already left invokes_, so a call still waiting its turn there must
    // be looked for separately.
    return std::any_of(invokes_.begin(), invokes_.end(), matches) ||
           std::any_of(firing_.begin(), firing_.end(), matches);
}

void World::run_invokes() {
    const double now = time_.scaled + time_epsilon;
    // A cheap way out for most frames: nothing can be due before the earliest known time.
    if (next_invoke_due_ > now) return;
    // Calls scheduled while these run go to invokes_ and wait for the next frame.
    auto split = std::partition(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) { return p.due > now; });
    // The partition put later calls in front, so everything from split on is due now.
    firing_.assign(split, invokes_.end());
    invokes_.erase(split, invokes_.end());
    next_invoke_due_ = std::numeric_limits<double>::infinity();
    for (const auto& p : invokes_) next_invoke_due_ = std::min(next_invoke_due_, p.due);
    std::sort(firing_.begin(), firing_.end());
    for (std::size_t i = 0; i < firing_.size(); ++i) {
        // A copy, because a call may cancel its own operation, which blanks the entry in firing_
        // while p.op is still needed here.
        PendingInvoke p = firing_[i];
        if (!p.op) continue;
        Component* c = detail::lookup_component(p.slot, p.serial);
        if (!c) continue;
        guarded(c, p.op->name, [&] { p.op->call(*c, Arg{}); });
    }
    firing_.clear();
}

// Takes over the coroutine frame and runs it at once up to its first wait, inside the caller;
// run_routines continues it from there. An empty routine is ignored.
void World::start_routine(Component& c, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!c.object_->active_in_hierarchy_ || c.object_->removed_) {
        // A hidden object cannot run routines.
        h.destroy();
        log_warning(describe(c) + ": routine not started, the object is inactive");
        return;
    }
    std::uint64_t id = next_routine_id_++;
    routines_.push_back({id, c.slot_, c.serial_, h, {}});
    resume(id);
}

// Continues one routine until it waits again or ends. It is found by id before and after, because
// the routine may start others and so move the entries of routines_.
void World::resume(std::uint64_t id) {
    auto find = [&]() -> RoutineState* {
        for (auto& r : routines_)
            if (r.id == id) return &r;
        return nullptr;
    };
    RoutineState* state = find();
    if (!state || !state->handle) return;
    Routine::Handle h = std::exchange(state->handle, {});  // running: a stop must not destroy it now
    Component* owner = detail::lookup_component(state->slot, state->serial);

    // The wait that suspends the routine writes its wake condition here through wait_target_. The
    // outer target is saved because a routine can start another, whose first stretch runs inside
    // this one.
    WaitRequest request;
    WaitRequest* outer = wait_target_;
    wait_target_ = &request;
    h.resume();
    wait_target_ = outer;

    if (h.done()) {
        auto error = h.promise().error;
        h.destroy();
        // Id 0 marks the entry as finished; erasing it here could disturb a loop over routines_,
        // so run_routines sweeps it later.
        if (RoutineState* s = find()) s->id = 0;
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
    if (RoutineState* s = find()) {
        // The handle goes back only now that the routine is suspended, which lets a stop destroy
        // it directly again.
        s->handle = h;
        s->wait = request;
    } else {
        h.destroy();  // stopped while it ran; it is suspended now, so this is safe
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
    World& w = world();
    if (!w.wait_target_) return;
    w.wait_target_->by_frame = false;
    // Measured on the scaled clock, so a slowed or frozen time scale stretches the wait.
    w.wait_target_->wake_time = w.time_.scaled + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
    World& w = world();
    if (!w.wait_target_) return;
    w.wait_target_->by_frame = true;
    // A routine that waits in frame 10 gets wake frame 11, so the routine pass of frame 10 leaves
    // it alone even if the wait began in an update.
    w.wait_target_->wake_frame = w.time_.frame + 1;
}

void World::run_routines() {
    // Ids are gathered first because resuming may grow routines_. A routine stopped by one before
    // it is no longer found by resume and is skipped.
    std::vector<std::uint64_t> due;
    for (auto& r : routines_) {
        if (!r.handle || r.id == 0) continue;
        bool ready = r.wait.by_frame ? time_.frame >= r.wait.wake_frame
                                     : time_.scaled + time_epsilon >= r.wait.wake_time;
        if (ready) due.push_back(r.id);
    }
    for (std::uint64_t id : due) resume(id);
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r.id == 0; }),
                    routines_.end());
}

void World::stop_routines_of(const Component& c) {
    for (auto& r : routines_)
        if (r.id != 0 && r.slot == c.slot_ && r.serial == c.serial_) {
            // A routine that is running has an empty handle here; clearing its id is then the
            // whole stop, and resume destroys the frame once it suspends.
            if (r.handle) r.handle.destroy();
            r.handle = {};
            r.id = 0;
        }
}

void World::stop_routines_on(const Object& o) {
    for (auto& c : o.components_) stop_routines_of(*c);
}

void World::end_of_frame() {
    destroy_removed();
    if (pending_load_) {
        // Moved out before the swap, since callbacks run by apply_scene may queue a load of their
        // own.
        PendingLoad load = std::move(*pending_load_);
        pending_load_.reset();
        if (load.async && load.async->progress < 0.9f) {
            // Loading takes a few frames; the swap happens once 0.9 is reached.
            load.async->progress = std::min(0.9f, load.async->progress + 0.3f);
            pending_load_ = std::move(load);
            return;
        }
        apply_scene(*load.file);
        if (load.async) {
            load.async->progress = 1.f;
            load.async->done = true;
        }
    }
}

// ---- scenes -----------------------------------------------------------------

void World::set_build_list(std::vector<std::pair<std::string, std::filesystem::path>> scenes) {
    build_list_ = std::move(scenes);
}

// Gives the first match if a name is listed twice, and -1 if it is unknown.
int World::scene_index(std::string_view name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i)
        if (build_list_[i].first == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<SceneFile> World::read_scene(std::string_view name) {
    int index = scene_index(name);
    if (index < 0) {
        log_warning("scene '" + std::string(name) + "' is not in the build list");
        return nullptr;
    }
    std::filesystem::path path = build_list_[index].second;
    // Relative entries are taken from the scenes folder of the data directory; absolute ones are
    // used as they are.
    if (path.is_relative()) path = config_.data_dir / "scenes" / path;
    std::string error;
    auto file = SceneFile::read(path, std::string(name), &error);
    if (!file) log_warning(error);
    return file;
}

void World::queue_load(PendingLoad load) {
    // The newest request wins; an asynchronous one it replaces says it will not finish.
    if (pending_load_ && pending_load_->async && !pending_load_->async->done) {
        pending_load_->async->failed = true;
        log_warning("loading scene '" + pending_load_->async->scene + "' was replaced by a newer load");
    }
    pending_load_ = std::move(load);
}

// The file is read at once, so a false result means that nothing was queued; the objects change
// only at the end of a frame.
bool World::load_scene(std::string_view name) {
    auto file = read_scene(name);
    if (!file) return false;
    queue_load(PendingLoad{file, nullptr});
    return true;
}

bool World::load_scene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log_warning("no scene at build index " + std::to_string(build_index));
        return false;
    }
    return load_scene(build_list_[build_index].first);
}

// Never returns null: an unknown or unreadable scene gives a handle with failed already set, so
// callers can poll it without a special case.
std::shared_ptr<AsyncLoad> World::load_scene_async(std::string_view name) {
    auto async = std::make_shared<AsyncLoad>();
    async->scene = std::string(name);
    auto file = read_scene(name);
    if (!file) {
        async->failed = true;
        return async;
    }
    queue_load(PendingLoad{file, async});
    return async;
}

std::shared_ptr<AsyncLoad> World::load_scene_async(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log_warning("no scene at build index " + std::to_string(build_index));
        auto async = std::make_shared<AsyncLoad>();
        async->failed = true;
        return async;
    }
    return load_scene_async(build_list_[build_index].first);
}

bool World::load_scene_now(std::string_view name) {
    auto file = read_scene(name);
    if (!file) return false;
    apply_now_or_at_end_of_frame(std::move(file));
    return true;
}

void World::apply_now_or_at_end_of_frame(std::shared_ptr<SceneFile> file) {
    // Inside a frame the loops still hold the current objects: swap at its end.
    if (in_frame_)
        queue_load(PendingLoad{std::move(file), nullptr});
    else
        apply_scene(*file);
}

bool World::load_scene_text_now(std::string_view text, std::string file_label, std::string scene_name) {
    std::string error;
    auto file = SceneFile::parse(text, std::move(file_label), std::move(scene_name), &error);
    if (!file) {
        log_warning(error);
        return false;
    }
    apply_now_or_at_end_of_frame(std::move(file));
    return true;
}

void World::unload_scene_objects() {
    // Objects surviving loads stay, with their subtrees; the rest gets its disable and destroy
    // callbacks here, before anything of the new scene is built.
    for (Object* root : std::vector<Object*>(roots_))
        if (!root->survives_) mark_removed(*root);
    destroy_removed();
}

void World::apply_scene(const SceneFile& file) {
    unload_scene_objects();
    loaded_files_.erase(std::remove_if(loaded_files_.begin(), loaded_files_.end(),
                                       [](auto& f) { return !f->persistent_templates(); }),
                        loaded_files_.end());
    // Set before building, since new objects copy this name.
    current_scene_ = file.scene_name();
    // The stored copy keeps the scene's templates available to instantiate after the caller's file
    // is gone.
    auto shared = std::make_shared<SceneFile>(file);
    loaded_files_.push_back(shared);
    std::vector<Object*> roots = file.build(*this, nullptr);
    // Activation follows the finished build, so the wakes it triggers can find the scene's other
    // roots.
    for (Object* r : roots)
        if (r->active_self_ && !r->removed_ && !r->active_in_hierarchy_) activate(*r);
}

Object* World::instantiate(std::string_view template_name, Object* parent) {
    // Newest file first: a template of the current scene hides one of the same name kept from an
    // earlier scene.
    for (auto it = loaded_files_.rbegin(); it != loaded_files_.rend(); ++it)
        if ((*it)->has_template(template_name)) {
            Object* o = (*it)->build_template(*this, template_name, parent);
            // Under an inactive parent the copy is not woken yet; that happens when the parent is
            // activated.
            if (o && o->active_self_ && (!parent || parent->active_in_hierarchy_)) activate(*o);
            return o;
        }
    log_warning("no template named '" + std::string(template_name) + "' in the loaded scenes");
    return nullptr;
}

// ---- named operations and failures ------------------------------------------

bool World::call(Component& c, std::string_view operation, const Arg& arg, std::string* error) {
    const OpInfo* op = c.type_->op(operation);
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
        // An operation not declared with several parameters takes at most one argument and is
        // passed on to call, which also reports an unknown name.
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
    // All arguments are converted before the operation runs, so a bad third one cannot leave it
    // half applied. Messages count arguments from 1.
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
    // The failing component is the likeliest owner of the address, so it is tried first; the
    // registered statics and then the remaining components follow.
    if (first && try_component(first)) return true;
    std::string name;
    if (Registry::instance().locate_static(address, name)) {
        where = "static '" + name + "'";
        return true;
    }
    // Comparing exact types means each component is searched only in its own type's turn, even if
    // is_instance accepts it for other types too.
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
    // A configuration error names the field at fault when its address can be traced, otherwise the
    // component, otherwise only the message. Other exceptions fall through to the general line at
    // the end.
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

// Throws when the run was configured without a store, so callers never get a dangling reference.
KeyValueStore& World::store() {
    if (!config_.store) throw ConfigError("this run has no persistent store", nullptr);
    return *config_.store;
}

// Tests every collider in the world, so the cost grows with their number rather than with the
// radius. Hits come in creation order, not by distance.
std::vector<Collider*> World::overlap_sphere(Vec3 center, float radius) const {
    std::vector<Collider*> hits;
    for (Collider* c : find_components<Collider>())
        if (c->is_active_and_enabled() && c->overlaps(center, radius)) hits.push_back(c);
    return hits;
}

}  // namespace engine
