#include "platform/fighting/HeroBot.h"

#include "engine/core/object.h"
#include "platform/fighting/Fighter.h"
#include "platform/fighting/InputManager.h"

namespace platform {

void HeroBot::update() {
    if (!InputManager::autoplay) return;
    auto& hero = object().get<Fighter>();
    Fighter* enemy = hero.alive() ? hero.nearest_opponent() : nullptr;
    if (!enemy) return;
    if (hero.in_reach(*enemy))
        hero.Attack();
    else
        hero.move(enemy->object().transform.position - object().transform.position);
}

void HeroBot::describe(engine::TypeBuilder<HeroBot>&) {}

namespace {
const engine::Registration<HeroBot> registration("HeroBot", &HeroBot::describe);
}  // namespace

}  // namespace platform
