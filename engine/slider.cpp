/*
 * Limits slider values to 0..1 and registers the field.
 */
#include "engine/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// NaN compares false with both bounds, so std::clamp cannot limit it; 1.5 becomes 1.
float unit_interval(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

void Slider::set_value(float v) { value_ = unit_interval(v); }
void Slider::describe(TypeBuilder<Slider>& t) { t.field("value", &Slider::value_); }

namespace {
const Registration<Slider> registration("Slider", &Slider::describe);
}
}  // namespace engine
