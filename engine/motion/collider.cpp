/*
 * Finds sphere colliders near a point by comparing centre distance with the sum of the radii,
 * scanning the world's colliders one by one.
 */
#include "engine/motion/collider.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// Touching counts: radii 0.5 and 1 overlap at a distance of exactly 1.5.
bool Collider::overlaps(Vec3 point, float other_radius) const {
    return distance(object().transform.position + center, point) <= radius + other_radius;
}

std::vector<Collider*> overlap_sphere(const World& world, Vec3 center, float radius) {
    std::vector<Collider*> hits;
    for (Collider* c : world.find_components<Collider>())
        if (c->is_active_and_enabled() && c->overlaps(center, radius)) hits.push_back(c);
    return hits;
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("radius", &Collider::radius).field("center", &Collider::center);
}

namespace {
const Registration<Collider> registration("Collider", &Collider::describe);
}
}  // namespace engine
