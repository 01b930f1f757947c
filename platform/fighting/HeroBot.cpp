#include "platform/fighting/HeroBot.h"

#include "engine/core/object.h"
#include "platform/fighting/Fighter.h"
#include "platform/fighting/InputManager.h"

namespace platform {

void HeroBot::update() {
    if (!InputManager::autoplay) return;
    auto& hero = object().get<Fighter>();
    if (!hero.alive() || !hero.nearest_opponent()) return;
    Fighter* enemy = hero.nearest_in_sight();
    if (!enemy)  // nobody in sight (a night level): on along the level, where the raiders come from
        hero.move({1, 0, 0});
    else if (hero.in_reach(*enemy))
        hero.Attack();
    else
        hero.move(enemy->object().transform.position - object().transform.position);
}

void HeroBot::describe(engine::TypeBuilder<HeroBot>&) {}

namespace {
const engine::Registration<HeroBot> registration("HeroBot", &HeroBot::describe);
}  // namespace

}  // namespace platform
