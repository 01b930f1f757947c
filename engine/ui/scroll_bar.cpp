/*
 * Keeps a scroll bar's position, passing values set from code through unit_interval before storing
 * them.
 */
#include "engine/ui/scroll_bar.h"


namespace engine {

void Scrollbar::set_value(float v) { value_.value = unit_interval(v); }
void Scrollbar::describe(TypeBuilder<Scrollbar>& t) { t.field("value", &Scrollbar::value_); }

namespace {
const Registration<Scrollbar> registration("Scrollbar", &Scrollbar::describe);
}
}  // namespace engine
