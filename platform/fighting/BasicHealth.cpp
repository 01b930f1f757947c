/*
 * Keeps a fighter's health in whole points, passing damage and healing alike through
 * changed_health, and tells its object when the last point is lost.
 */
#include "platform/fighting/BasicHealth.h"

#include "engine/core/object.h"

namespace platform {

void BasicHealth::SubstractHealth(int damage) {
    // Taken before the change, so "Death" marks only the step down to 0: with hp 3, a hit of 5
    // clamps to 0 and sends it, and a further hit sends nothing. Healing above 0 arms it again.
    bool was_dead = isDead();
    // Widened before the minus sign, because negating the lowest int would overflow.
    hp = changed_health(hp, -static_cast<long long>(damage), maxHp);
    if (isDead() && !was_dead) object().send_message("Death");
}

void BasicHealth::AddHealth(int amount) { hp = changed_health(hp, amount, maxHp); }

void BasicHealth::describe(engine::TypeBuilder<BasicHealth>& t) {
    t.field("maxHp", &BasicHealth::maxHp)
        .field("hp", &BasicHealth::hp)
        .field("hero", &BasicHealth::hero)
        .op("SubstractHealth", &BasicHealth::SubstractHealth)
        .op("AddHealth", &BasicHealth::AddHealth);
}

namespace {
const engine::Registration<BasicHealth> registration("BasicHealth", &BasicHealth::describe);
}  // namespace

}  // namespace platform
