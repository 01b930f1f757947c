#pragma once
// Random clothing: a material drawn from the list each time the object shows,
// put on the skinned mesh the first time.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Change_Clothes : public engine::Component {
public:
    engine::Array<engine::Material> Clothes;
    int rand = 0;

protected:
    void on_enable() override;
    void start() override;
};
