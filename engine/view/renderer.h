#pragma once
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

// Draws its object with a material; `skinned` marks a skinned mesh.
class Renderer : public Component {
public:
    Material material;
    bool skinned = false;
    static void describe(TypeBuilder<Renderer>& t);
};

}  // namespace engine
