#include "engine/motion/nav_agent.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

void NavAgent::set_destination(Vec3 target) {
    destination_ = target;
    has_destination_ = true;
}

void NavAgent::update() {
    if (!has_destination_) return;
    Vec3& p = object().transform.position;
    p = move_towards(p, destination_, speed * static_cast<float>(world().time().delta));
    if (p == destination_) has_destination_ = false;
}

void NavAgent::describe(TypeBuilder<NavAgent>& t) { t.field("speed", &NavAgent::speed); }

namespace {
const Registration<NavAgent> registration("NavAgent", &NavAgent::describe);
}
}  // namespace engine
