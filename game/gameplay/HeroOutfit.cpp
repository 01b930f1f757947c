/*
 * Passes the hero's Fighter, the owned items and the night flag to the current FightRules when the
 * component starts.
 */
#include "game/gameplay/HeroOutfit.h"

#include "engine/core/object.h"
#include "game/gameplay/FightRules.h"
#include "game/gameplay/LevelScene.h"
#include "platform/fighting/Fighter.h"

void HeroOutfit::start() {
    const FightRules* rules = FightRules::current.get();
    if (!rules) return;  // a hero outside the fighting levels keeps its scene values
    // A mode other than exactly "Night" gives false, including the "Day" that fight_mode() returns
    // when none is stored.
    rules->outfit_hero(object().get<platform::Fighter>(), rules->owned(), fight_mode() == "Night");
}

void HeroOutfit::describe(engine::TypeBuilder<HeroOutfit>&) {}

namespace {
const engine::Registration<HeroOutfit> registration("HeroOutfit", &HeroOutfit::describe);
}  // namespace
