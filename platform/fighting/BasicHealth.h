#pragma once
// The template's own plain health, for fighters outside the fighting levels
// (the second gameplay scene): whole points, clamped, "Death" once at 0, and
// no level manager to report to.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "platform/fighting/FighterHealth.h"

namespace platform {

class BasicHealth : public engine::Component, public FighterHealth {
public:
    int maxHp = 20;
    int hp = 20;
    bool hero = false;

    void SubstractHealth(int damage) override;
    void AddHealth(int amount) override;
    bool isDead() override { return hp == 0; }
    bool is_hero() const override { return hero; }
    float fraction() const { return maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.f; }

    static void describe(engine::TypeBuilder<BasicHealth>& t);
};

}  // namespace platform
