#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// A sphere collider around its object's position (plus an offset), or a box
// of `size` there when the size is set. An obstacle (a wall, a prop) is one
// movers walk round and never through (see NavGrid); obstacles stand still.
class Collider : public Component {
public:
    float radius = 0.5f;
    Vec3 center;
    Vec3 size;  // a box's full size, axis-aligned; zero: the sphere
    bool obstacle = false;

    bool is_box() const { return size.x > 0 || size.y > 0 || size.z > 0; }
    bool overlaps(Vec3 point, float other_radius) const;
    static void describe(TypeBuilder<Collider>& t);

protected:
    void on_enable() override;
    void on_disable() override;

private:
    void obstacles_changed() const;
};

class World;

// The shown, enabled colliders of `world`, in the order they were enabled
// (a query walks these rather than every component of the world).
const std::vector<Ref<Collider>>& enabled_colliders(const World& world);
// Those that touch the sphere, in the same order.
std::vector<Collider*> overlap_sphere(const World& world, Vec3 center, float radius);

}  // namespace engine
