/*
 * Turns a drag across a list into a scroll bar position. bar_value supplies the start that follow
 * takes as `from`, and the total travel is added to it, so repeated calls in one drag don't
 * accumulate.
 */
#include "engine/ui/scroll_area.h"
#include "engine/core/operations.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

float ScrollArea::bar_value() const {
    const Scrollbar* bar = scrollbar.get();
    return bar ? bar->value() : 0.f;
}

float ScrollArea::page() const {
    const auto& items = object().children();
    const auto shown = std::count_if(items.begin(), items.end(), [](const Object* o) { return o->active_self() && !o->removed(); });
    // Five shown children give 1 / 4; one would divide by zero.
    return shown < 2 ? 1.f : 1.f / static_cast<float>(shown - 1);
}

void ScrollArea::follow(float from, float dx, float dy, const Rect& area) {
    const bool upright = direction == ScrollDirection::vertical;
    const float extent = upright ? area.h : area.w;
    if (extent <= 0) return;
    // With page() at 0.25, dragging 200 left over a width of 400 is half a page and adds 0.125.
    const float pages = (upright ? dy : -dx) / extent;
    engine::guarded(this, "swipe", [&] { scrollbar->set_value(from + pages * page()); });
}

void ScrollArea::describe(TypeBuilder<ScrollArea>& t) {
    t.field("scrollbar", &ScrollArea::scrollbar).field("direction", &ScrollArea::direction);
}

namespace {
const EnumRegistration<ScrollDirection> direction_registration(
    "ScrollDirection", {{"horizontal", ScrollDirection::horizontal}, {"vertical", ScrollDirection::vertical}});
const Registration<ScrollArea> registration("ScrollArea", &ScrollArea::describe);
}  // namespace
}  // namespace engine
