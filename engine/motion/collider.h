#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// A sphere collider around its object's position (plus an offset).
class Collider : public Component {
public:
    float radius = 0.5f;
    Vec3 center;

    bool overlaps(Vec3 point, float other_radius) const;
    static void describe(TypeBuilder<Collider>& t);
};

class World;

// The shown, enabled colliders of `world` that touch the sphere, oldest first.
std::vector<Collider*> overlap_sphere(const World& world, Vec3 center, float radius);

}  // namespace engine
