#include "platform/fighting/HeroBot.h"

#include "engine/core/object.h"
#include "platform/fighting/Fighter.h"
#include "platform/fighting/InputManager.h"

namespace platform {

namespace {
constexpr float ahead = 8;  // how far along the level it heads when it sees nobody
}  // namespace

void HeroBot::update() {
    if (!InputManager::autoplay) return;
    auto& hero = object().get<Fighter>();
    Fighter* nearest = hero.alive() ? hero.nearest_opponent() : nullptr;
    if (!nearest) return;
    Fighter* enemy = hero.nearest_in_sight();
    const engine::Vec3 p = object().transform.position;
    // Nobody in sight (a night level): along the level, the way the nearest
    // raider is (one that went round a wall may be behind).
    if (!enemy)
        hero.walk_to(route_, p + engine::Vec3{nearest->object().transform.position.x < p.x ? -ahead : ahead, 0, 0});
    else if (hero.in_reach(*enemy))
        hero.Attack();
    else
        hero.walk_to(route_, enemy->object().transform.position);
}

void HeroBot::describe(engine::TypeBuilder<HeroBot>&) {}

namespace {
const engine::Registration<HeroBot> registration("HeroBot", &HeroBot::describe);
}  // namespace

}  // namespace platform
