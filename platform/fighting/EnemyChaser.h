#pragma once
// Enemy behaviour of the fighting template: walk to the hero with the
// navigation agent and strike once in reach.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace platform {

class EnemyChaser : public engine::Component {
public:
    static void describe(engine::TypeBuilder<EnemyChaser>& t);

protected:
    void update() override;
};

}  // namespace platform
