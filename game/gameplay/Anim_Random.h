#pragma once
// A dancing character: cross-fades to one of four dances, then again after
// two, three or four seconds, each with equal chance.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/motion/legacy_animation.h"
#include "engine/core/registry.h"

class Anim_Random : public engine::Component {
public:
    void dance();  // one step of the cycle; scheduled by name

    static void describe(engine::TypeBuilder<Anim_Random>& t);

protected:
    void start() override;

private:
    engine::Ref<engine::Animation> anim;
};
