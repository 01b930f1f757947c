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
    std::size_t routine_slots() const { return routines_.size(); }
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
    struct WaitRequest {
        bool by_frame = false;
        double wake_time = 0;
        std::uint64_t wake_frame = 0;
    };
    // Routines live in slots; an id is the slot and its generation, so a
    // resume finds its routine at once and a stale id finds nothing.
    struct RoutineState {
        std::uint32_t generation = 0;
        bool in_use = false;
        std::uint32_t owner_slot = 0;
        std::uint64_t owner_serial = 0;
        std::uint32_t prev = UINT32_MAX, next = UINT32_MAX;  // the owner's routines
        std::uint64_t born_pass = 0;  // a routine started during a resume pass waits for the next
        Routine::Handle handle;       // empty while it runs
        WaitRequest wait;
    };

    struct Owner {
        std::uint32_t slot;
        std::uint64_t serial;
    };
    void sweep_dead_invokes();
    void stop_each_routine_of(const Component& c);
    void resume(std::uint32_t index, std::uint32_t generation);
    void finish(Routine::Handle h, std::uint32_t index, Owner owner);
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
    std::vector<RoutineState> routines_;
    std::vector<std::uint32_t> free_routines_;
    std::uint64_t routine_pass_ = 0;
};

}  // namespace engine
