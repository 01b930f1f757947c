#pragma once
// Spins a coin about the world's vertical axis, a fixed angle per frame.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Coin_Rotate : public engine::Component {
public:
    float rotatespeed = 2;  // degrees per frame

protected:
    void update() override;
};
