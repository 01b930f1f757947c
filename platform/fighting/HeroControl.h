#pragma once
// The hero as the player drives it: W A S D or the arrow keys walk, Space or
// J strikes (a joypad reports through the same keys); the on-screen touch
// controls call TouchMove and TouchAttack. Idle while the QA bot plays.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace platform {

class HeroControl : public engine::Component {
public:
    float touchStep = 0.25f;  // seconds one tap of a touch arrow walks

    // "Left", "Right", "Up" or "Down".
    void TouchMove(std::string direction);
    void TouchAttack();

    static void describe(engine::TypeBuilder<HeroControl>& t);

protected:
    void update() override;

private:
    engine::Vec3 keyboard_direction() const;
    engine::Vec3 touch_direction_;
    double touch_until_ = 0;
};

}  // namespace platform
