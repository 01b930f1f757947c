#include "engine/motion/collider.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/motion/nav_grid.h"

namespace engine {

bool Collider::overlaps(Vec3 point, float other_radius) const {
    const Vec3 at = object().transform.position + center;
    if (!is_box()) return distance(at, point) <= radius + other_radius;
    const Vec3 half = size * 0.5f;
    const Vec3 nearest{std::clamp(point.x, at.x - half.x, at.x + half.x), std::clamp(point.y, at.y - half.y, at.y + half.y),
                       std::clamp(point.z, at.z - half.z, at.z + half.z)};
    return distance(nearest, point) <= other_radius;
}

namespace {
struct EnabledColliders : WorldService {
    explicit EnabledColliders(World&) {}
    std::vector<Ref<Collider>> list;
};
}  // namespace

void Collider::on_enable() {
    world().service<EnabledColliders>().list.push_back(this);
    obstacles_changed();
}

void Collider::on_disable() {
    std::erase_if(world().service<EnabledColliders>().list, [this](const Ref<Collider>& c) { return c.get() == this || !c; });
    obstacles_changed();
}

const std::vector<Ref<Collider>>& enabled_colliders(const World& world) {
    static const std::vector<Ref<Collider>> none;
    const auto* enabled = world.find_service<EnabledColliders>();
    return enabled ? enabled->list : none;
}

void Collider::obstacles_changed() const {
    if (!obstacle) return;
    if (auto* grid = world().find_service<NavGrid>()) grid->invalidate();
}

std::vector<Collider*> overlap_sphere(const World& world, Vec3 center, float radius) {
    std::vector<Collider*> hits;
    for (const Ref<Collider>& ref : enabled_colliders(world))
        if (Collider* c = ref.get(); c && c->is_active_and_enabled() && c->overlaps(center, radius)) hits.push_back(c);
    return hits;
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("radius", &Collider::radius)
        .field("center", &Collider::center)
        .field("size", &Collider::size)
        .field("obstacle", &Collider::obstacle);
}

namespace {
const Registration<Collider> registration("Collider", &Collider::describe);
}
}  // namespace engine
