#pragma once
// What the fighting template asks of a fighter's health. The game's health
// component implements it; the template never keeps health of its own.
#include <functional>

#include "engine/object.h"

namespace platform {

class FighterHealthBar;

class FighterHealth {
public:
    virtual ~FighterHealth() = default;
    // Whole-number amounts only: the template deals and heals in points.
    virtual void SubstractHealth(int damage) = 0;
    virtual void AddHealth(int amount) = 0;
    virtual bool isDead() = 0;
    virtual bool is_hero() const = 0;
};

// The health bars hear the game's health event through these two hooks,
// which the game's health component installs; the template cannot name it.
struct HealthFeed {
    std::function<void(FighterHealthBar&)> listen;
    std::function<void(FighterHealthBar&)> forget;
};
HealthFeed& health_feed();

}  // namespace platform
