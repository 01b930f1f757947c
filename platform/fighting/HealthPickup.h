#pragma once
// A first-aid kit of the fighting template: the first living hero to come
// within reach takes it and gets its health points back, up to the maximum.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace platform {

class HealthPickup : public engine::Component {
public:
    int amount = 5;       // health points given
    float reach = 1;      // distance on the ground plane

    static void describe(engine::TypeBuilder<HealthPickup>& t);

protected:
    void update() override;
};

}  // namespace platform
