#pragma once
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/unit_value.h"

namespace engine {

// A slider widget; its value stays within 0..1.
class Slider : public Component {
public:
    float value() const { return value_.value; }
    void set_value(float v);
    static void describe(TypeBuilder<Slider>& t);

private:
    UnitValue value_;
};

}  // namespace engine
