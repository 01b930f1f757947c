#pragma once
// A coin count for scenes that show it apart from the level manager.
#include "engine/component.h"
#include "engine/registry.h"

class get_variable : public engine::Component {
public:
    int ref_Get_Coin = 0;

protected:
    void start() override { ref_Get_Coin = 0; }
};
