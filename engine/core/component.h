#pragma once
// Base of every scene component. The engine calls the lifecycle hooks at the
// moments its frame loop fixes; see World for the order.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/component_pool.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class World;
struct TypeInfo;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // From the component pool (see component_pool.h): side by side in memory, in the order they were made.
    static void* operator new(std::size_t size) { return detail::component_allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::component_free(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    // Unsized: the sized aligned form is only declared where sized deallocation is on (not clang's default).
    static void operator delete(void* p, std::align_val_t align) noexcept { ::operator delete(p, align); }

    Object& object() const { return *object_; }
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object active in the hierarchy: receives callbacks.
    bool is_active_and_enabled() const { return live_; }

    // Starts a routine owned by this component; it runs until its first wait
    // before this returns. Stopped when the object is deactivated or removed.
    void start_routine(Routine routine);
    void stop_all_routines();

    // Calls one of this component's registered operations by name after
    // `seconds` of scaled time. Keeps running while the object is hidden.
    void invoke(std::string_view operation, double seconds);
    void cancel_invoke(std::string_view operation);
    void cancel_all_invokes();
    bool is_invoking(std::string_view operation) const;

protected:
    // Right after the component is created and can be referred to, before it wakes.
    virtual void on_construct() {}
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update();  // not overridden: leaves the per-frame list
    virtual void on_disable() {}
    virtual void on_destroy() {}

private:
    friend class World;
    friend class Scheduler;
    friend class SceneBuilder;
    friend class Object;
    friend class ComponentRefBase;
    friend Component* detail::lookup_component(std::uint32_t, std::uint64_t);
    // No padding before the flags: a component of up to 64 bytes (the base
    // takes 53) fills one pool block on one cache line.
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t serial_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t index_ = 0;  // position on its object
    std::uint32_t first_routine_ = UINT32_MAX;  // its routines, linked through the World's list
    std::uint32_t update_slot_ = UINT32_MAX;    // its place in the per-frame list
    std::uint32_t pending_invokes_ = 0;         // delayed calls not yet run or cancelled
    // One byte of flags: a component's own fields then start within the
    // cache line of its table pointer, which every call reads anyway.
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool live_ : 1 = false;  // enable fired, disable not yet
    bool started_ : 1 = false;
    bool start_queued_ : 1 = false;
    bool wants_update_ : 1 = true;
    bool destroyed_ : 1 = false;
};

}  // namespace engine
