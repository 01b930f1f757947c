/*
 * Stores scrollbar values through the slider's unit_interval, so both widgets share one 0..1 rule,
 * NaN included.
 */
#include "engine/scroll_bar.h"

#include "engine/slider.h"

namespace engine {

void Scrollbar::set_value(float v) { value_ = unit_interval(v); }
void Scrollbar::describe(TypeBuilder<Scrollbar>& t) { t.field("value", &Scrollbar::value_); }

namespace {
const Registration<Scrollbar> registration("Scrollbar", &Scrollbar::describe);
}
}  // namespace engine
