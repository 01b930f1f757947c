// The virtual-call floor for the frame loop: objects of a component's size,
// each called through its table. The override lives in another translation
// unit, so the loop that calls it can neither see nor guess the target (a
// visible override gets compared against and inlined, which is no call).
#pragma once

#include <cstddef>
#include <memory>

namespace bench_floor {

struct Updater {
    virtual ~Updater() = default;
    virtual void update() = 0;
};

inline constexpr std::size_t spinner_bytes = 64;  // the engine's Spinner, checked on both sides
std::unique_ptr<Updater> make_spinner();

}  // namespace bench_floor
