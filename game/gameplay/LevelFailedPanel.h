#pragma once
// On a result panel: freezes the game the first time the panel shows.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class LevelFailedPanel : public engine::Component {
protected:
    void start() override;

};
