/*
 * Holds the switch that fighters and pickups consult through Fight::on before they act. awake
 * makes this component the current fight, Begin starts it and shows the optional caption for a
 * while, and Freeze ends it with no way back.
 */
#include "platform/fighting/Fight.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace platform {

void Fight::awake() {
    current = this;
    begun_ = !heldAtStart;
    if (goCaption) goCaption->object().set_active(false);
}

void Fight::Begin() {
    // A second Begin changes nothing and does not bring the caption back, and a frozen fight
    // cannot be started.
    if (begun_ || frozen_) return;
    begun_ = true;
    if (!goCaption) return;
    goCaption->object().set_active(true);
    // HideGo is named by a string here, so renaming the method means changing this too.
    invoke("HideGo", goSeconds);
}

void Fight::HideGo() { goCaption->object().set_active(false); }

void Fight::Freeze() { frozen_ = true; }

bool Fight::on(const engine::World& world) {
    // Tested before looking for a fight, so a time scale of 0 also stops scenes that have none.
    if (world.time().scale <= 0) return false;
    const Fight* fight = current.get();
    return !fight || fight->running();
}

void Fight::freeze_current() {
    if (Fight* fight = current.get()) fight->Freeze();
}

void Fight::describe(engine::TypeBuilder<Fight>& t) {
    t.field("heldAtStart", &Fight::heldAtStart)
        .field("goCaption", &Fight::goCaption)
        .field("goSeconds", &Fight::goSeconds)
        .field("begun", &Fight::begun_)
        .field("frozen", &Fight::frozen_)
        .op("Begin", &Fight::Begin)
        .op("Freeze", &Fight::Freeze)
        .op("HideGo", &Fight::HideGo)
        .static_field("current", &Fight::current);
}

namespace {
const engine::Registration<Fight> registration("Fight", &Fight::describe);
}  // namespace

}  // namespace platform
