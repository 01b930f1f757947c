#pragma once
// The health counter of every fighter, hero and enemy. The fighting template
// takes and gives health through it; every death is reported to the level
// manager, which decides the end of the level.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "game/core/StaticEvent.h"
#include "platform/fighting/FighterHealth.h"

enum class playerTypes : int { HERO = 0, ENEMY = 1 };

class HealthSystem : public engine::Component, public platform::FighterHealth {
public:
    // Handler type of the event: (percentage, the fighter's scene object).
    using OnHealthChange = void (*)(float percentage, engine::Object* fighter);

    playerTypes playerType = playerTypes::HERO;
    int MaxHp = 20;
    int CurrentHp = 20;
    bool invulnerable = false;
    engine::Sprite HUDPortrait;
    std::string PlayerName;

    // One event for all health components; subscribing swaps the handler list
    // with compare-and-swap (see StaticEvent).
    static inline StaticEvent<float, engine::Object*> onHealthChange;

    void SubstractHealth(int damage) override;
    void AddHealth(int amount) override;
    void SendHealthUpdateEvent();
    bool isDead() override { return CurrentHp == 0; }
    bool is_hero() const override { return playerType == playerTypes::HERO; }

    static void describe(engine::TypeBuilder<HealthSystem>& t);

protected:
    void start() override;

private:
    void report_death();
};
