#pragma once
// A coin count for scenes that show it apart from the level manager.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class get_variable : public engine::Component {
public:
    int ref_Get_Coin = 0;

protected:
    void start() override { ref_Get_Coin = 0; }
};
