#include "engine/motion/collider.h"

#include "engine/core/object.h"

namespace engine {

bool Collider::overlaps(Vec3 point, float other_radius) const {
    return distance(object().transform.position + center, point) <= radius + other_radius;
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("radius", &Collider::radius).field("center", &Collider::center);
}

namespace {
const Registration<Collider> registration("Collider", &Collider::describe);
}
}  // namespace engine
