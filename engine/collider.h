#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace engine {

// A sphere collider around its object's position (plus an offset).
class Collider : public Component {
public:
    float radius = 0.5f;
    Vec3 center;

    bool overlaps(Vec3 point, float other_radius) const;
    static void describe(TypeBuilder<Collider>& t);
};

}  // namespace engine
