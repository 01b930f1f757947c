#pragma once
// A crate that breaks when the player presses on it: the broken version takes
// its place and the whole one goes.
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

class Destructible : public engine::Component {
public:
    std::string destroyedVersion;  // template of the broken version

    // A press (touch or click) on the object's collider.
    void OnMouseDown();
};
