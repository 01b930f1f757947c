/*
 * Keeps a slider's position, passing values set from code through unit_interval before storing
 * them.
 */
#include "engine/ui/slider.h"

namespace engine {

void Slider::set_value(float v) { value_.value = unit_interval(v); }
void Slider::describe(TypeBuilder<Slider>& t) { t.field("value", &Slider::value_); }

namespace {
const Registration<Slider> registration("Slider", &Slider::describe);
}
}  // namespace engine
