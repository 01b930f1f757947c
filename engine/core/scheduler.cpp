#include "engine/core/scheduler.h"

#include <algorithm>
#include <bit>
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

// Scaled times as integers in the same order, so the resume pass compares
// them in the registers a resume keeps (doubles would be spilled around it).
std::int64_t time_key(double t) {
    const auto bits = std::bit_cast<std::int64_t>(t);
    return bits ^ ((bits >> 63) & std::numeric_limits<std::int64_t>::max());
}
constexpr std::int64_t any_time = std::numeric_limits<std::int64_t>::min();
}  // namespace

std::int64_t Scheduler::wake_time_after(double seconds) const {
    const double wake = world_.time_.scaled + as_written(seconds);
    return std::isnan(wake) ? std::numeric_limits<std::int64_t>::max() : time_key(wake);  // NaN: never
}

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
    return live_routines_ > 0 || std::any_of(invokes_.begin(), invokes_.end(), live);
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
    const std::uint32_t index = detail::take_slot(owned_, free_routines_);
    if (index == waiting_.size()) waiting_.emplace_back();
    ++live_routines_;
    owned_[index] = {c.slot_, c.serial_, none, c.first_routine_};
    if (c.first_routine_ != none) owned_[c.first_routine_].prev = index;
    c.first_routine_ = index;
    waiting_[index].handle = h;
    const std::uint64_t frame = world_.time_.frame;
    resume(index, frame);
    // One started during a resume pass waits for the next pass.
    Waiting& w = waiting_[index];
    if (in_routine_pass_ && w.handle == h && w.wake_frame != never) w.wake_frame = std::max(w.wake_frame, frame + 1);
}

// Unlinks a routine from its owner's list.
void Scheduler::unlink_routine(std::uint32_t index) {
    const Owned& r = owned_[index];
    if (r.prev != none) {
        owned_[r.prev].next = r.next;
    } else if (Component* owner = world_.slot_component(r.owner_slot, r.owner_serial)) {
        owner->first_routine_ = r.next;
    }
    if (r.next != none) owned_[r.next].prev = r.prev;
}

// Gives an unlinked routine's slot back (its frame is the caller's to destroy).
void Scheduler::free_routine(std::uint32_t index) {
    waiting_[index] = {};
    owned_[index] = {};
    free_routines_.push_back(index);
    --live_routines_;
}

// `index` holds a suspended routine; it runs to its next wait, and the wait
// its awaiter wrote into its frame becomes the slot's wake-up. Inline: this
// is the whole of the resume pass's work.
inline void Scheduler::resume(std::uint32_t index, std::uint64_t frame) {
    const Routine::Handle h = waiting_[index].handle;
    waiting_[index].wake_frame = never;  // running: a stop leaves its frame to this resume
    Routine::Wait& wait = h.promise().wait;
    wait.kind = Routine::Wait::none;  // a wait that is none of ours ends at once

    h.resume();  // may start and stop routines: waiting_ may have moved

    // Field by field: the awaiter has just written them, and one wide read would wait for its stores.
    const auto kind = wait.kind;
    Waiting& w = waiting_[index];
    if (kind == Routine::Wait::ended || w.handle != h) [[unlikely]] return end_run(h, index);
    if (kind == Routine::Wait::next_frame) {
        w.wake_frame = frame + 1;
        w.wake_time = any_time;
    } else {
        w.wake_frame = 0;
        w.wake_time = kind == Routine::Wait::seconds ? wake_time_after(wait.amount) : any_time;
    }
}

// A routine ran to its end, or was stopped while it ran: its frame goes, its
// slot is given back, and a failure is reported for its owner, whose slot
// holds it until the end of the frame.
void Scheduler::end_run(Routine::Handle h, std::uint32_t index) {
    const bool stopped = waiting_[index].handle != h;  // then it is unlinked already
    const Owned owner = owned_[index];
    auto error = h.done() ? h.promise().error : nullptr;
    h.destroy();  // its locals may start routines: this slot is still taken
    if (!stopped) unlink_routine(index);
    free_routine(index);
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report_failure(e, world_.slot_component(owner.owner_slot, owner.owner_serial), "routine");
    } catch (...) {
        log_warning("a routine failed with an unknown error");
    }
}

// One look at each routine; those started during the pass wait for the next.
void Scheduler::run_routines() {
    const bool outer = std::exchange(in_routine_pass_, true);
    const std::uint64_t frame = world_.time_.frame;
    const std::int64_t now = time_key(world_.time_.scaled + time_epsilon);
    const Waiting* slots = waiting_.data();
    for (std::size_t i = 0, n = waiting_.size(); i < n; ++i) {
        const Waiting& w = slots[i];  // free and running slots never wake
        if (frame >= w.wake_frame && now >= w.wake_time) {
            resume(static_cast<std::uint32_t>(i), frame);
            slots = waiting_.data();  // a routine it started may have moved them
        }
    }
    in_routine_pass_ = outer;
}

void Scheduler::stop_each_routine_of(const Component& c) {
    // Destroying a frame runs its locals' destructors, which may start
    // routines: the list is made whole first, the frames go after. One that
    // is running keeps its slot until its resume returns and ends it.
    std::vector<Routine::Handle> frames;
    while (c.first_routine_ != none) {
        const std::uint32_t index = c.first_routine_;
        unlink_routine(index);
        Waiting& w = waiting_[index];
        if (w.wake_frame == never) {
            w.handle = {};
        } else {
            frames.push_back(w.handle);
            free_routine(index);
        }
    }
    for (Routine::Handle h : frames) h.destroy();
}

void Scheduler::destroy_routines() {
    auto left = std::move(waiting_);  // a frame's locals may start routines as it goes
    waiting_.clear();
    owned_.clear();
    free_routines_.clear();
    live_routines_ = 0;
    for (const Waiting& w : left)
        if (w.handle && w.wake_frame != never) w.handle.destroy();
}


}  // namespace engine
