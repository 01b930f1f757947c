/*
 * Finds what a press lands on and follows it until release. pointer_target searches a layout from
 * the top down, and the router stores its result in down(), drags or swipes with it in move(), and
 * decides on a click in up(). The held objects are kept as Refs and checked before use, since they
 * may go away between calls. Layouts are built afresh for the press and the release, while the
 * rectangles used for dragging stay those of the press.
 */
#include "engine/ui/pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/core/world.h"

namespace engine {

namespace {

bool catches_pointer(const Object& o) {
    if (o.enabled_component<Button>() || o.enabled_component<Slider>() || o.enabled_component<Scrollbar>() ||
        o.enabled_component<ScrollArea>())
        return true;
    const Image* image = o.enabled_component<Image>();
    return image && image->blocks_pointer;
}

// Clamped, so dragging past an end holds the end value: 350 on a span from 100 of length 200 gives
// 1.25, hence 1. An empty span gives 0 rather than a division by zero.
float fraction(float v, float start, float length) { return length > 0 ? std::clamp((v - start) / length, 0.f, 1.f) : 0.f; }

}  // namespace

PointerTarget pointer_target(const Layout& layout, float x, float y) {
    const auto& items = layout.items();
    // Items are in drawing order, so going backwards meets the topmost first. The test and
    // decrement in one step let the unsigned index stop after 0 without wrapping.
    for (auto i = items.size(); i-- > 0;) {
        if (!items[i].rect.contains(x, y) || !catches_pointer(*items[i].object)) continue;
        // The topmost catcher decides: it or its nearest ancestor that takes presses,
        // and the nearest scroll area holding those (a slider or bar drags alone).
        PointerTarget t;
        bool found = false;
        for (std::int32_t at = std::int32_t(i); at >= 0; at = items[at].parent) {
            const Object& o = *items[at].object;
            // Once a control is found its fields and rectangle are frozen; the climb goes on only
            // to look for a scroll area.
            if (!found) {
                t.button = o.enabled_component<Button>();
                t.slider = o.enabled_component<Slider>();
                t.scrollbar = o.enabled_component<Scrollbar>();
                t.rect = items[at].rect;
                found = t.button || t.slider || t.scrollbar;
                // Returns before the area check, so area stays null and the drag cannot also swipe
                // the list around it.
                if (t.slider || t.scrollbar) return t;
            }
            if (ScrollArea* area = o.enabled_component<ScrollArea>()) {
                t.area = area;
                t.area_rect = items[at].rect;
                return t;
            }
        }
        if (found) return t;
        PointerTarget blocked;
        blocked.blocker = items[i].object;
        return blocked;
    }
    return {};
}

PointerTarget PointerRouter::down(World& world, float x, float y) {
    held_ = true;
    world.input().set_pointer(true);
    PointerTarget t = pointer_target(Layout::of(world), x, y);
    hold(t.button);
    slider_ = t.slider;
    scrollbar_ = t.scrollbar;
    drag_rect_ = t.rect;
    area_ = t.area;
    area_rect_ = t.area_rect;
    // The value at the press is kept because each swipe step passes the whole travel since then,
    // not the travel since the last move.
    area_from_ = t.area ? t.area->bar_value() : 0;
    down_x_ = x;
    down_y_ = y;
    swiping_ = false;
    // Applied at once, so a press on a slider or bar sets its value before any move.
    drag(x, y);
    return t;
}

void PointerRouter::move(World&, float x, float y) {
    if (!held_) return;
    drag(x, y);
    swipe(x, y);
}

Ref<Button> PointerRouter::up(World& world, float x, float y) {
    // Letting go moves nothing (a slider stays where the last move put it too),
    // but let go beyond the slop it is no click.
    if (area_ && beyond_slop(x, y)) hold(nullptr);
    held_ = false;
    world.input().set_pointer(false);
    // Read before hold(nullptr) empties pressed_. All press state is cleared before the listener
    // and the click run, so they find the router idle.
    Button* pressed = pressed_.get();
    hold(nullptr);
    slider_ = nullptr;
    scrollbar_ = nullptr;
    area_ = nullptr;
    swiping_ = false;
    // The target is looked up again where the pointer went up; another button there, or one now
    // covered, means no click.
    if (!pressed || pointer_target(Layout::of(world), x, y).button != pressed) return nullptr;
    // A button that is not interactable still takes the press and shows as held, but stops here.
    if (!pressed->interactable || !pressed->is_active_and_enabled()) return nullptr;
    Ref<Button> clicked = pressed;
    if (listener_) listener_(*pressed);
    pressed->click();
    return clicked;
}

void PointerRouter::drag(float x, float y) {
    const Rect& r = drag_rect_;
    if (Slider* s = slider_.get()) s->set_value(fraction(x, r.x, r.w));
    // A bar taller than wide counts from the bottom up: from y 100 with height 200, a pointer at
    // 150 gives 1 - 0.25 = 0.75.
    if (Scrollbar* b = scrollbar_.get())
        b->set_value(r.h > r.w ? 1 - fraction(y, r.y, r.h) : fraction(x, r.x, r.w));
}

void PointerRouter::swipe(float x, float y) {
    ScrollArea* area = area_.get();
    if (!area) return;
    if (!swiping_ && !beyond_slop(x, y)) return;
    // Stays set until release, so coming back within the slop keeps swiping. The button was
    // already let go, so that release does not click either.
    swiping_ = true;
    hold(nullptr);  // a swipe, not a click
    area->follow(area_from_, x - down_x_, y - down_y_, area_rect_);
}

// The button under a held pointer shows it is held (drawn darker).
void PointerRouter::hold(Button* button) {
    // The old button is released first, so holding the same one again leaves it held.
    if (Button* before = pressed_.get()) before->set_held(false);
    pressed_ = button;
    if (button) button->set_held(true);
}

// Straight-line distance from the press, and strictly greater: a travel of 12 still clicks, while
// 9 across and 8 down, about 12.04, does not.
bool PointerRouter::beyond_slop(float x, float y) const { return std::hypot(x - down_x_, y - down_y_) > click_slop; }

}  // namespace engine
