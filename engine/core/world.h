#pragma once
// The World runs one game: it owns the object tree (objects, their
// components, activation and removal), runs the frame loop in its fixed
// order, and holds the scheduler of delayed calls and routines. Everything
// else a game reaches through it (scene loading, the player's store, audio)
// is a service a module hangs on it.
//
// One frame, step(dt):
//   1. input for the frame becomes visible;
//   2. delta = dt * scale; scaled time advances;
//   3. first runs (start), in enabling order;
//   4. per-frame updates, in object order then component order;
//   5. due delayed calls (in due order, ties in scheduling order), then
//      routines whose wait is over;
//   6. (window only) the draw phase, when a front end set one;
//   7. end of frame: removed objects go (disable, then destroy, parents
//      first), then each service's end of frame (a requested scene change
//      applies here).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scheduler.h"
#include "engine/core/services.h"

namespace engine {

struct WorldConfig {
    std::filesystem::path data_dir;  // holds scenes/ and assets/
    std::uint64_t seed = 1;
    // Where the cooked form of scenes/F.json is found, as F.cooked; empty: beside the scene files.
    std::filesystem::path cooked_dir{};
};

// What a module hangs on a World (the scene loader, the player's store, the
// audio it played): one of each type, made on first use, gone with the World.
class WorldService {
public:
    virtual ~WorldService() = default;
    // At the end of every frame, after removed objects went.
    virtual void end_of_frame() {}
    // Work still to come that the game waits for (a scene load).
    virtual bool pending() const { return false; }
    // The World is closing: drop what is still to come, before its objects go.
    virtual void closing() {}
};

namespace detail {
std::size_t next_service_id();
template <class S>
std::size_t service_id() {
    static const std::size_t id = next_service_id();
    return id;
}
}  // namespace detail

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();
    const WorldConfig& config() const { return config_; }

    // ---- objects ----
    Object& create_object(std::string name, Object* parent = nullptr);
    Object* find(std::string_view path) const;
    std::vector<Object*> find_with_tag(std::string_view tag) const;
    std::vector<Object*> roots() const;  // the current scene's, then those surviving loads
    template <class T>
    std::vector<T*> find_components() const;  // on every object, shown or hidden
    std::vector<Component*> find_components(const TypeInfo& type) const;

    // ---- frame ----
    void step(double dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Negative scales clamp to 0; a non-finite one is refused with a warning.
    void set_time_scale(double scale);

    // ---- scene swap ----
    // Inside step() or a swap: another swap must wait for the end of the frame.
    bool in_frame() const { return busy_; }
    // Swaps scenes now: every object not surviving loads goes (with its
    // disable and destroy), then `build` makes the new scene's roots, which
    // are activated. Objects made from here on belong to scene `name`.
    void replace_scene(std::string name, const std::function<std::vector<Object*>()>& build);
    // A subtree built inactive (a template's copy) joins the hierarchy: activated if it and its parent are.
    void activate_built(Object& root, Object* parent);
    const std::string& scene_name() const { return current_scene_; }

    // ---- services ----
    Input& input() { return input_; }
    Random& random() { return random_; }
    Device& device() { return device_; }
    Clock& clock() { return clock_; }
    Platform& platform() { return platform_; }
    // The service of type S, made as S(World&) on first use.
    template <class S>
    S& service();
    template <class S>
    S* find_service() const;
    // Makes services every World has from its start (the scene loader reads
    // the data folder); a module registers one from a static initialiser.
    struct ServiceOnCreate {
        explicit ServiceOnCreate(void (*make)(World&));
    };

    std::size_t object_count() const { return live_objects_; }
    // Sizes of the internal lists, for tests that hold them to a bound over long runs.
    struct Footprint {
        std::size_t object_slots, component_slots, routine_slots, pending_invokes, updatables, start_queue;
    };
    Footprint footprint() const;
    // A delayed call, a running routine or a service's work (a scene load) still to come: the game is waiting, not stuck.
    bool timer_pending() const;

    // ---- drawing ----
    // A front end's drawing, run once a frame after the routines; headless runs set none.
    void set_draw_phase(std::function<void()> draw) { draw_ = std::move(draw); }

private:
    friend class Object;
    friend class Component;
    friend class Scheduler;
    friend class SceneBuilder;
    friend Object* detail::lookup_object(std::uint32_t, std::uint64_t);
    friend Component* detail::lookup_component(std::uint32_t, std::uint64_t);

    struct ObjectSlot {
        std::unique_ptr<Object> object;
        std::uint64_t serial = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint64_t serial = 0;
    };
    Object& new_object(std::string name, Object* parent, bool activate);
    void register_component(Object& object, std::unique_ptr<Component> component, const TypeInfo& type);
    void activate(Object& object);    // object became active in the hierarchy
    void deactivate(Object& object);  // object stopped being active in the hierarchy
    void enable_component(Component& c);
    void disable_component(Component& c);
    void mark_removed(Object& object);
    void destroy_subtree(Object& object);
    void detach_and_free(const std::vector<Object*>& subtree_roots);
    void free_subtree(Object& root);
    void destroy_removed();
    Object* live_slot(std::uint32_t slot, std::uint64_t serial) const;
    // The component in `slot` if it is still the one of `serial`, destroyed or not.
    Component* slot_component(std::uint32_t slot, std::uint64_t serial) const {
        return slot < components_.size() && components_[slot].serial == serial ? components_[slot].component : nullptr;
    }
    void drop_updatable(Component& c);
    void refresh_updatable(const Component& c);  // after its live_ or its object's removed_ changed
    void merge_new_updatables();
    static bool update_before(const Component* a, const Component* b);
    static std::vector<std::pair<std::uint32_t, std::uint64_t>> snapshot(const std::vector<Object*>& children);
    void run_starts();
    void run_updates();
    void end_of_frame();
    void unload_scene_objects();

    WorldConfig config_;
    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> free_objects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> free_components_;
    std::vector<Object*> roots_;
    std::size_t live_objects_ = 0;

    std::vector<std::pair<std::uint32_t, std::uint64_t>> start_queue_;
    // Per-frame callbacks in object order then component order; a component
    // that leaves is nulled out and the holes are squeezed out now and then.
    // Whether each gets its call (live, on an object not removed) is kept
    // beside it, so the frame reads one list in order and touches only the
    // components it calls, never their objects.
    struct Updatable {
        Component* component;
        bool active;
    };
    std::vector<Updatable> updatables_;
    std::vector<Component*> new_updatables_;  // started since the last frame's updates
    std::size_t updatable_holes_ = 0;
    bool updating_ = false;  // the per-frame list is being walked
    std::vector<std::pair<std::uint32_t, std::uint64_t>> removed_;  // slot and serial, in marking order
    // Inside step() or a scene swap: another swap waits for the end of the frame.
    bool busy_ = false;
    bool unloading_ = false;  // objects made now belong to the scene going away

    Scheduler scheduler_{*this};

    std::string current_scene_;
    std::vector<std::unique_ptr<WorldService>> services_;  // by service id; null where none was made

    Time time_;
    Input input_;
    Random random_;
    Device device_;
    Clock clock_;
    Platform platform_;
    std::function<void()> draw_;
};

World& world();  // the current World

template <class S>
S& World::service() {
    const std::size_t id = detail::service_id<S>();
    if (id >= services_.size()) services_.resize(id + 1);
    if (!services_[id]) services_[id] = std::make_unique<S>(*this);
    return static_cast<S&>(*services_[id]);
}

template <class S>
S* World::find_service() const {
    const std::size_t id = detail::service_id<S>();
    return id < services_.size() ? static_cast<S*>(services_[id].get()) : nullptr;
}

template <class T>
std::vector<T*> World::find_components() const {
    std::vector<T*> out;
    for (const auto& slot : components_)
        if (slot.component && !slot.component->object().removed())
            if (auto* t = dynamic_cast<T*>(slot.component)) out.push_back(t);
    return out;
}

}  // namespace engine
