/*
 * Heals the first living hero in the roster that comes close enough while the fight runs, then
 * removes itself. Enemies are passed over.
 */
#include "platform/fighting/HealthPickup.h"

#include "engine/core/object.h"
#include "platform/fighting/Fight.h"
#include "platform/fighting/Fighter.h"
#include "platform/fighting/SoundEffectPlayer.h"

namespace platform {

void HealthPickup::update() {
    if (!Fight::on(world())) return;
    engine::Vec3 here = object().transform.position;
    for (const auto& ref : Fighter::roster()) {
        Fighter* f = ref.get();
        if (!f || !f->is_hero() || !f->alive()) continue;
        engine::Vec3 d = f->object().transform.position - here;
        // Height is left out, so a pickup floating above the ground is still reached. A hero at
        // exactly reach does not get it.
        if (engine::Vec3{d.x, 0, d.z}.length() >= reach) continue;
        // The hero's health is not checked first, so a pickup is used up even at full health.
        f->health().AddHealth(amount);
        SoundEffectPlayer::play("Heal", here);
        object().remove();
        // Leaving at once means one pickup heals one hero, even when two stand within reach.
        return;
    }
}

void HealthPickup::describe(engine::TypeBuilder<HealthPickup>& t) {
    t.field("amount", &HealthPickup::amount).field("reach", &HealthPickup::reach);
}

namespace {
const engine::Registration<HealthPickup> registration("HealthPickup", &HealthPickup::describe);
}  // namespace

}  // namespace platform
