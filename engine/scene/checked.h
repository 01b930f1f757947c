#pragma once
// What the check of a list of objects worked out for their builds: kept by a
// scene file read from JSON, and written into its cooked form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
namespace scene {
// What a check worked out for the builds, in walk order: the object (and
// component) each reference resolved to, and what decoders kept.
struct Checked {
    struct Resolved {
        std::uint32_t object;     // placed index
        std::uint32_t component;  // among its components; none for an object reference
    };
    struct Kept {
        void* value;
        void (*destroy)(void*);
    };

    Checked() = default;
    Checked(const Checked&) = delete;
    Checked& operator=(const Checked&) = delete;
    ~Checked() {
        for (const Kept& k : kept) k.destroy(k.value);
    }

    // Kept values live in blocks of their own, not an allocation each.
    void* make_room(std::size_t size, std::size_t align, void (*destroy)(void*)) {
        std::size_t at = (used_ + align - 1) & ~(align - 1);
        if (blocks_.empty() || at + size > capacity_) {
            capacity_ = std::max<std::size_t>(16 * 1024, size + align);
            blocks_.push_back(std::make_unique<std::byte[]>(capacity_));
            at = 0;
        }
        used_ = at + size;
        void* room = blocks_.back().get() + at;
        kept.push_back({room, destroy});
        return room;
    }

    std::vector<Resolved> resolved;
    std::vector<Kept> kept;
    std::size_t objects = 0, components = 0;

private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t used_ = 0, capacity_ = 0;  // of the last block
};
}  // namespace scene

}  // namespace engine
