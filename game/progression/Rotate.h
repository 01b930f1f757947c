#pragma once
// Turns a showcase object in quarter turns, easing toward the target
// (left, start or right) every frame once a button was pressed.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class Rotate : public engine::Component {
public:
    engine::Quat startQuartenion;
    engine::Quat rightQuartenion;
    engine::Quat leftQuartenion;
    float lerpTime = 1;
    engine::Vec3 reverse;
    bool rotate = false;

    void rightBtn();
    void leftBtn();

    // The target position: -1 left, 0 start, 1 right.
    int target() const { return num; }

    static void describe(engine::TypeBuilder<Rotate>& t);

protected:
    void start() override;
    void update() override;

private:
    int num = 0;
};
