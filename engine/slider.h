#pragma once
#include "engine/component.h"
#include "engine/registry.h"

namespace engine {

// A slider widget; its value stays within 0..1.
class Slider : public Component {
public:
    float value() const { return value_; }
    void set_value(float v);
    static void describe(TypeBuilder<Slider>& t);

private:
    float value_ = 0;
};

// Clamps a widget value to 0..1 (NaN reads as 0).
float unit_interval(float v);

}  // namespace engine
