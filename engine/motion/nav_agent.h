#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/motion/nav_grid.h"

namespace engine {

// A navigation agent: walks to its destination round the world's obstacles
// (straight when nothing stands between), never into one.
class NavAgent : public Component {
public:
    float speed = 3.5f;
    float radius = 0.5f;  // how far it keeps from obstacles

    void set_destination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool has_destination() const { return has_destination_; }
    void stop();
    static void describe(TypeBuilder<NavAgent>& t);

protected:
    void update() override;

private:
    Vec3 destination_;
    bool has_destination_ = false;
    NavRoute route_;
};

}  // namespace engine
