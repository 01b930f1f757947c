#include "engine/core/component_pool.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_OFF 1
#endif
#endif

namespace engine::detail {

#ifdef ENGINE_POOL_OFF

void* component_allocate(std::size_t size) { return ::operator new(size); }
void component_free(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

namespace {
constexpr std::size_t granule = 16;  // what operator new guarantees
constexpr std::size_t largest = 512;  // larger components take the general allocator
constexpr std::size_t classes = largest / granule;
constexpr std::size_t slab_bytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};
// A slab's first line links it into the list of every slab, so that the
// memory stays reachable (and is not reported as leaked) for the process's life.
struct Slab {
    Slab* next;
};
std::atomic<Slab*> g_slabs{nullptr};

// Per thread: a World and its components live on one thread. A block freed
// on another thread joins that thread's lists; slabs are never freed, so
// that is safe. Plain data, nothing to tear down at thread exit.
struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* next = nullptr;  // bump pointer into the newest slab
    std::byte* end = nullptr;
};
thread_local SizeClass t_classes[classes];

// Slabs and their first block start on a cache line: a 64-byte component takes exactly one.
constexpr std::size_t line = 64;

std::byte* new_slab() {
    auto* slab = static_cast<Slab*>(::operator new(slab_bytes, std::align_val_t{line}));
    Slab* head = g_slabs.load(std::memory_order_relaxed);
    do slab->next = head;
    while (!g_slabs.compare_exchange_weak(head, slab, std::memory_order_release, std::memory_order_relaxed));
    return reinterpret_cast<std::byte*>(slab) + line;
}
}  // namespace

void* component_allocate(std::size_t size) {
    if (size == 0 || size > largest) return ::operator new(size);
    const std::size_t rounded = (size + granule - 1) & ~(granule - 1);
    SizeClass& c = t_classes[rounded / granule - 1];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    if (c.next == nullptr || c.end - c.next < static_cast<std::ptrdiff_t>(rounded)) {
        c.next = new_slab();
        c.end = c.next + (slab_bytes - line);
    }
    void* p = c.next;
    c.next += rounded;
    return p;
}

void component_free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > largest) {
        ::operator delete(p);
        return;
    }
    const std::size_t rounded = (size + granule - 1) & ~(granule - 1);
    SizeClass& c = t_classes[rounded / granule - 1];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
}

#endif

}  // namespace engine::detail
