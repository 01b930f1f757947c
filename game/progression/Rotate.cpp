/*
 * Eases an object's rotation toward one of three stored orientations. start() records the initial
 * one, the two buttons step num around a cycle of three values, and update() picks the goal from
 * the sign of num.
 */
#include "game/progression/Rotate.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"

void Rotate::start() {
    startQuartenion = object().transform.rotation;
    // The side goals are absolute rotations of 90 degrees about y, not offsets from the starting
    // rotation.
    rightQuartenion = engine::Quat::from_euler(0, 90, 0);
    leftQuartenion = engine::Quat::from_euler(0, -90, 0);
}

// 0 -> 1 -> -1 -> 0
void Rotate::rightBtn() {
    rotate = true;
    if (++num > 1) num = -1;
}

// 0 -> -1 -> 1 -> 0
void Rotate::leftBtn() {
    rotate = true;
    if (--num < -1) num = 1;
}

void Rotate::update() {
    if (!rotate) return;
    const engine::Quat& goal = num < 0 ? leftQuartenion : num > 0 ? rightQuartenion : startQuartenion;
    // The step is a share of the way still left: with delta 0.02 and lerpTime 1, t is 0.02. The
    // clamp keeps a long frame from overshooting the goal.
    const float t = std::clamp(static_cast<float>(world().time().delta) * lerpTime, 0.f, 1.f);
    object().transform.rotation = engine::nlerp(object().transform.rotation, goal, t);
}

void Rotate::describe(engine::TypeBuilder<Rotate>& t) {
    t.field("startQuartenion", &Rotate::startQuartenion)
        .field("rightQuartenion", &Rotate::rightQuartenion)
        .field("leftQuartenion", &Rotate::leftQuartenion)
        .field("lerpTime", &Rotate::lerpTime)
        .field("reverse", &Rotate::reverse)
        .field("num", &Rotate::num)
        .field("rotate", &Rotate::rotate)
        .op("rightBtn", &Rotate::rightBtn)
        .op("leftBtn", &Rotate::leftBtn);
}

namespace {
const engine::Registration<Rotate> registration("Rotate", &Rotate::describe);
}  // namespace
