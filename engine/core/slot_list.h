#pragma once
// Slot lists: entries stay where they are, freed slots are reused first, so a
// list stays as long as the most ever alive at once.
#include <cstdint>
#include <vector>

namespace engine::detail {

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

}  // namespace engine::detail
