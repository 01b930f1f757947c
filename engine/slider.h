#pragma once
#include "engine/component.h"
#include "engine/registry.h"
#include "engine/unit_value.h"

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
