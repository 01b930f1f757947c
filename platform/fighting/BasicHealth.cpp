#include "platform/fighting/BasicHealth.h"

#include <algorithm>

#include "engine/object.h"

namespace platform {

void BasicHealth::set(long long value) { hp = static_cast<int>(std::clamp<long long>(value, 0, std::max(maxHp, 0))); }

void BasicHealth::SubstractHealth(int damage) {
    bool was_dead = isDead();
    set(static_cast<long long>(hp) - damage);
    if (isDead() && !was_dead) object().send_message("Death");
}

void BasicHealth::AddHealth(int amount) { set(static_cast<long long>(hp) + amount); }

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
