#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// A navigation agent that walks straight towards its destination.
class NavAgent : public Component {
public:
    float speed = 3.5f;

    void set_destination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool has_destination() const { return has_destination_; }
    void stop() { has_destination_ = false; }
    static void describe(TypeBuilder<NavAgent>& t);

protected:
    void update() override;

private:
    Vec3 destination_;
    bool has_destination_ = false;
};

}  // namespace engine
