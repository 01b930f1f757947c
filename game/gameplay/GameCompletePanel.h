#pragma once
// On a result panel: freezes the game the first time the panel shows.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class GameCompletePanel : public engine::Component {
public:
    static void describe(engine::TypeBuilder<GameCompletePanel>& t);

protected:
    void start() override;

private:
    int reward = 0;
};
