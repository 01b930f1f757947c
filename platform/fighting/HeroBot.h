#pragma once
// The QA bot that plays the hero while autoplay is on: it walks to the nearest
// living enemy in sight and strikes whenever the cooldown allows; with none
// in sight it goes on along the level (+x), where the raiders come from. Deterministic: it
// reads nothing but positions and the game's step.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace platform {

class HeroBot : public engine::Component {
public:
    static void describe(engine::TypeBuilder<HeroBot>& t);

protected:
    void update() override;
};

}  // namespace platform
