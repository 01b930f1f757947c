/*
 * Passes a component's routines and delayed calls to its World's scheduler, and its enabling to
 * the World itself.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

World& Component::world() const { return object_->world(); }

// Leaving the list here keeps the frame's loop to the call alone.
void Component::update() {
    // Only a class that doesn't override update() gets here, on its first call.
    wants_update_ = false;
    world().drop_updatable(*this);
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before waking, or on an inactive or removed object, only the flag changes and no callback is
    // due.
    if (!awoken_ || !object_->active_in_hierarchy() || object_->removed() || destroyed_) return;
    // Checking live_ keeps enable and disable strictly paired.
    if (enabled && !live_) world().enable_component(*this);
    if (!enabled && live_) world().disable_component(*this);
}

void Component::start_routine(Routine routine) { world().scheduler_.start_routine(*this, std::move(routine)); }
void Component::stop_all_routines() { world().scheduler_.stop_routines_of(*this); }
void Component::invoke(std::string_view operation, double seconds) { world().scheduler_.schedule(*this, operation, seconds); }
void Component::cancel_invoke(std::string_view operation) {
    // An empty name is what cancel_all_invokes() passes to cancel everything, so it must not get
    // through here.
    if (!operation.empty()) world().scheduler_.cancel(*this, operation);
}
void Component::cancel_all_invokes() { world().scheduler_.cancel(*this, {}); }
bool Component::is_invoking(std::string_view operation) const { return world().scheduler_.invoking(*this, operation); }

}  // namespace engine
