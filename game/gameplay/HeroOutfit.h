#pragma once
// On the hero's template, after its health: fits the spawned hero out with
// the player's loadout once its upgraded health is set.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class HeroOutfit : public engine::Component {
public:
    static void describe(engine::TypeBuilder<HeroOutfit>& t);

protected:
    void start() override;
};
