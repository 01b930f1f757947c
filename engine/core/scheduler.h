#pragma once
// The delayed calls and routines of one World's components. The frame runs
// the due delayed calls (in due order, ties in scheduling order), then the
// routines whose wait is over; a component's own stop when it is disabled
// with its object or destroyed.
#include <cstdint>
#include <limits>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class World;
struct OpInfo;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- delayed calls ----
    // Calls the no-argument operation `operation` of `c` after `seconds` of scaled time.
    void schedule(Component& c, std::string_view operation, double seconds);
    void cancel(Component& c, std::string_view operation);  // "": every one of c's
    bool invoking(const Component& c, std::string_view operation) const;
    // c is destroyed: its calls are dead weight, squeezed out once they
    // outnumber the live ones, so a long pause cannot pile them up.
    void forget_invokes_of(Component& c) {
        dead_invokes_ += std::exchange(c.pending_invokes_, 0);
        if (dead_invokes_ >= 64 && dead_invokes_ * 2 >= invokes_.size()) sweep_dead_invokes();
    }
    void run_invokes();

    // ---- routines ----
    void start_routine(Component& c, Routine routine);
    void stop_routines_of(const Component& c) {
        if (c.first_routine_ != UINT32_MAX) stop_each_routine_of(c);
    }
    void stop_routines_on(const Object& o) {
        // Index loop: a stopped routine's locals may add components here.
        const auto& components = o.components();
        for (std::size_t i = 0; i < components.size(); ++i) stop_routines_of(*components[i]);
    }
    void run_routines();
    void destroy_routines();  // the World is closing

    // A live delayed call or a running routine.
    bool pending() const;
    std::size_t routine_slots() const { return waiting_.size(); }
    std::size_t invoke_entries() const { return invokes_.size(); }

private:

    struct PendingInvoke {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint64_t serial;
        const OpInfo* op;
        bool operator<(const PendingInvoke& o) const { return due != o.due ? due < o.due : order < o.order; }
    };
    // Routines live in slots, each in two arrays: what the resume pass reads
    // (its frame and wake-up) apart from who owns it, so the pass walks one
    // tight array. A slot is taken back only once its routine is gone, and a
    // frame is alive while its slot holds it, so the handle alone tells a
    // resume whether its routine is still the one in the slot.
    static constexpr std::uint64_t never = UINT64_MAX;
    struct Waiting {
        Routine::Handle handle;            // empty: free, or stopped while it ran
        std::uint64_t wake_frame = never;  // also `never` while it runs
        std::int64_t wake_time = 0;        // scaled time as an ordered integer; it wakes once both are reached
    };
    struct Owned {
        std::uint32_t owner_slot = 0;
        std::uint64_t owner_serial = 0;
        std::uint32_t prev = UINT32_MAX, next = UINT32_MAX;  // the owner's routines
    };

    void sweep_dead_invokes();
    void stop_each_routine_of(const Component& c);
    void resume(std::uint32_t index, std::uint64_t frame);
    std::int64_t wake_time_after(double seconds) const;
    void end_run(Routine::Handle h, std::uint32_t index);
    void unlink_routine(std::uint32_t index);
    void free_routine(std::uint32_t index);

    World& world_;
    // Unordered; a frame takes out the due ones and sorts only those. Cheaper
    // than a heap when thousands fire together, and nothing is scanned while
    // the earliest is not due. Calls of destroyed components are squeezed out
    // once they are as many as the live ones.
    std::vector<PendingInvoke> invokes_;
    std::vector<PendingInvoke> firing_;  // this frame's due calls, while they run
    double next_invoke_due_ = std::numeric_limits<double>::infinity();
    std::uint64_t invoke_order_ = 0;
    std::size_t dead_invokes_ = 0;
    std::vector<Waiting> waiting_;
    std::vector<Owned> owned_;
    std::vector<std::uint32_t> free_routines_;
    std::size_t live_routines_ = 0;
    bool in_routine_pass_ = false;
};

}  // namespace engine
