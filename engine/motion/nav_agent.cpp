/*
 * Moves the agent one step per update: the route picks the next corner, and the grid pushes the
 * stepped position out of obstacles.
 */
#include "engine/motion/nav_agent.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// The route is kept; next_point decides whether the new target needs a new plan.
void NavAgent::set_destination(Vec3 target) {
    destination_ = target;
    has_destination_ = true;
}

void NavAgent::stop() {
    has_destination_ = false;
    route_.forget();  // a chase taken up again later starts from where the agent is then
}

void NavAgent::update() {
    if (!has_destination_) return;
    NavGrid& grid = nav_grid(world());
    Vec3& p = object().transform.position;
    const Vec3 towards = route_.next_point(grid, p, destination_, radius);
    // With speed 3.5 and a delta of 0.02, the step is 0.07.
    p = grid.keep_out(move_towards(p, towards, speed * static_cast<float>(world().time().delta)), radius);
    if (p == destination_) stop();
}

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed).field("radius", &NavAgent::radius);
}

namespace {
const Registration<NavAgent> registration("NavAgent", &NavAgent::describe);
}
}  // namespace engine
