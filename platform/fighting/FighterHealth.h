#pragma once
// What the fighting template asks of a fighter's health. The game's health
// component implements it; the template never keeps health of its own.
#include <algorithm>
#include <functional>

#include "engine/core/object.h"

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

// Health after `change` points, kept within 0..max; wide arithmetic, so a huge
// hit or heal cannot overflow.
inline int changed_health(int current, long long change, int max) {
    return static_cast<int>(std::clamp<long long>(current + change, 0, std::max(max, 0)));
}

// The health bars hear the game's health event through these two hooks,
// which the game's health component installs; the template cannot name it.
struct HealthFeed {
    std::function<void(FighterHealthBar&)> listen;
    std::function<void(FighterHealthBar&)> forget;
};
HealthFeed& health_feed();

}  // namespace platform
