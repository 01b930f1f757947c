#pragma once
// Base of every scene component. The engine calls the lifecycle hooks at the
// moments its frame loop fixes; see World for the order.
#include <cstdint>
#include <string>
#include <string_view>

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
    virtual void update() { wants_update_ = false; }  // not overridden: leave the per-frame list
    virtual void on_disable() {}
    virtual void on_destroy() {}

private:
    friend class World;
    friend class Scheduler;
    friend class SceneBuilder;
    friend class Object;
    friend class ComponentRefBase;
    friend Component* detail::lookup_component(std::uint32_t, std::uint64_t);
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;
    std::uint32_t index_ = 0;  // position on its object
    std::uint32_t first_routine_ = UINT32_MAX;  // its routines, linked through the World's list
    std::uint32_t update_slot_ = UINT32_MAX;    // its place in the per-frame list
    std::uint32_t pending_invokes_ = 0;         // delayed calls not yet run or cancelled
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // enable fired, disable not yet
    bool started_ = false;
    bool start_queued_ = false;
    bool wants_update_ = true;
    bool destroyed_ = false;
};

}  // namespace engine
