#pragma once
// An animal that, once told the enemy is near, keeps walking its navigation
// agent to the destination object.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Animal_Enemy_Handler : public engine::Component {
public:
    bool isEnemy_Near_to_Player = false;
    engine::ObjectRef Enemy_Destination;

protected:
    void start() override { isEnemy_Near_to_Player = false; }
    void update() override;
};
