#pragma once
// The QA bot that plays the hero while autoplay is on: it walks to the nearest
// living enemy in sight (round walls and props) and strikes whenever the cooldown allows; with none
// in sight it walks along the level (x) the way the nearest raider is. Deterministic: it
// reads nothing but positions and the game's step.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/motion/nav_grid.h"

namespace platform {

class HeroBot : public engine::Component {
public:
    static void describe(engine::TypeBuilder<HeroBot>& t);

protected:
    void update() override;

private:
    engine::NavRoute route_;
};

}  // namespace platform
