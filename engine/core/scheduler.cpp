#include "engine/core/scheduler.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "engine/core/slot_list.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Waits end when the clock reaches them, give or take float rounding of
// summed frame times (six frames of 1/60 s must make 0.1 s).
constexpr double time_epsilon = 1e-9;
constexpr std::uint32_t none = UINT32_MAX;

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

// ---- delayed calls ----------------------------------------------------------

void Scheduler::schedule(Component& c, std::string_view operation, double seconds) {
    const OpInfo* op = c.type_->op(operation);
    if (!op || op->arg != ArgKind::none) {
        log_warning(describe(c) + ": no operation '" + std::string(operation) + "' to call later");
        return;
    }
    if (c.destroyed_) return;
    double due = world_.time_.scaled + std::max(0.0, as_written(seconds));
    invokes_.push_back({due, invoke_order_++, c.slot_, c.serial_, op});
    ++c.pending_invokes_;
    next_invoke_due_ = std::min(next_invoke_due_, due);
}

void Scheduler::cancel(Component& c, std::string_view operation) {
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

bool Scheduler::invoking(const Component& c, std::string_view operation) const {
    if (c.pending_invokes_ == 0) return false;
    auto matches = [&](const PendingInvoke& p) {
        return p.op && p.slot == c.slot_ && p.serial == c.serial_ && p.op->name == operation;
    };
    return std::any_of(invokes_.begin(), invokes_.end(), matches) ||
           std::any_of(firing_.begin(), firing_.end(), matches);
}

void Scheduler::sweep_dead_invokes() {
    std::erase_if(invokes_, [&](const PendingInvoke& p) {
        const Component* owner = world_.slot_component(p.slot, p.serial);
        return !owner || owner->destroyed_;
    });
    dead_invokes_ = 0;
    next_invoke_due_ = std::numeric_limits<double>::infinity();
    for (const auto& p : invokes_) next_invoke_due_ = std::min(next_invoke_due_, p.due);
}

void Scheduler::run_invokes() {
    const double now = world_.time_.scaled + time_epsilon;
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


bool Scheduler::pending() const {
    // Calls of removed components stay in the list until it is swept: they do not count.
    const auto live = [](const PendingInvoke& p) { return p.op && detail::lookup_component(p.slot, p.serial); };
    return std::any_of(invokes_.begin(), invokes_.end(), live) ||
           std::any_of(routines_.begin(), routines_.end(), [](const RoutineState& r) { return r.in_use; });
}


// ---- routines ---------------------------------------------------------------

void Scheduler::start_routine(Component& c, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!c.object_->active_in_hierarchy() || c.object_->removed() || c.destroyed_) {
        // A hidden object cannot run routines.
        h.destroy();
        log_warning(describe(c) + ": routine not started, the object is inactive");
        return;
    }
    std::uint32_t index = detail::take_slot(routines_, free_routines_);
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
void Scheduler::free_routine(std::uint32_t index) {
    RoutineState& r = routines_[index];
    if (r.prev != none) {
        routines_[r.prev].next = r.next;
    } else if (Component* owner = world_.slot_component(r.owner_slot, r.owner_serial)) {
        owner->first_routine_ = r.next;
    }
    if (r.next != none) routines_[r.next].prev = r.prev;
    std::uint32_t next_generation = r.generation + 1;
    r = RoutineState{};
    r.generation = next_generation;
    free_routines_.push_back(index);
}

// `index` holds a suspended routine of `generation` (its caller checked).
void Scheduler::resume(std::uint32_t index, std::uint32_t generation) {
    RoutineState& state = routines_[index];
    Routine::Handle h = std::exchange(state.handle, {});  // running: a stop must not destroy it now
    const Owner owner{state.owner_slot, state.owner_serial};
    h.promise().wait.kind = Routine::Wait::none;  // a wait that is none of ours ends at once

    h.resume();  // may start routines: `state` may have moved

    const bool same = routines_[index].in_use && routines_[index].generation == generation;
    if (h.done()) [[unlikely]] {
        finish(h, same ? index : none, owner);
    } else if (same) {
        RoutineState& r = routines_[index];
        r.handle = h;
        // Field by field: the awaiter has just written them, and one wide read would wait for its stores.
        const Routine::Wait& wait = h.promise().wait;
        const auto kind = wait.kind;
        r.wait.by_frame = kind == Routine::Wait::next_frame;
        if (r.wait.by_frame) r.wait.wake_frame = world_.time_.frame + 1;
        else r.wait.wake_time = kind == Routine::Wait::seconds ? world_.time_.scaled + as_written(wait.amount) : 0;
    } else {
        h.destroy();  // stopped while it ran; it is suspended now, so this is safe
    }
}

// A routine ran to its end: its frame goes, and a failure is reported for
// its owner, whose slot holds it until the end of the frame.
void Scheduler::finish(Routine::Handle h, std::uint32_t index, Owner owner) {
    auto error = h.promise().error;
    h.destroy();
    if (index != none) free_routine(index);
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report_failure(e, world_.slot_component(owner.slot, owner.serial), "routine");
    } catch (...) {
        log_warning("a routine failed with an unknown error");
    }
}

// One look at each routine; those started during the pass wait for the next.
void Scheduler::run_routines() {
    ++routine_pass_;
    const double now = world_.time_.scaled + time_epsilon;
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        const RoutineState& r = routines_[i];
        if (!r.handle || r.born_pass == routine_pass_) continue;  // free, running, or started in this pass
        bool ready = r.wait.by_frame ? world_.time_.frame >= r.wait.wake_frame : now >= r.wait.wake_time;
        if (ready) resume(static_cast<std::uint32_t>(i), r.generation);
    }
}

void Scheduler::stop_each_routine_of(const Component& c) {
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

void Scheduler::destroy_routines() {
    auto left = std::move(routines_);  // a frame's locals may start routines as it goes
    routines_.clear();
    for (auto& r : left)
        if (r.handle) r.handle.destroy();
}


}  // namespace engine
