/*
 * Finds which control lies under the pointer and turns presses, moves and releases into clicks and
 * dragged values. down() remembers the target and its rect, move() drags with them, and up()
 * forgets them and decides whether the press was a click. All three also work when the press hit
 * nothing, as the remembered references are then null.
 */
#include "engine/pointer.h"

#include <algorithm>

#include "engine/image.h"
#include "engine/world.h"

namespace engine {

namespace {

template <class T>
T* enabled(const Object& o) {
    T* c = o.find_component<T>();
    return c && c->enabled() ? c : nullptr;
}

bool catches_pointer(const Object& o) {
    if (enabled<Button>(o) || enabled<Slider>(o) || enabled<Scrollbar>(o)) return true;
    const Image* image = enabled<Image>(o);
    return image && image->blocks_pointer;
}

float fraction(float v, float start, float length) { return length > 0 ? std::clamp((v - start) / length, 0.f, 1.f) : 0.f; }

}  // namespace

PointerTarget pointer_target(const Layout& layout, float x, float y) {
    const auto& items = layout.items();
    // Walks from the last item to the first, so where rects overlap the later item wins.
    for (auto i = items.size(); i-- > 0;) {
        if (!items[i].rect.contains(x, y) || !catches_pointer(*items[i].object)) continue;
        // The topmost catcher decides: it or its nearest ancestor that takes presses.
        for (std::int32_t at = std::int32_t(i); at >= 0; at = items[at].parent) {
            const Object& o = *items[at].object;
            PointerTarget t{enabled<Button>(o), enabled<Slider>(o), enabled<Scrollbar>(o), items[at].rect};
            if (t.button || t.slider || t.scrollbar) return t;
        }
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
    pressed_ = t.button;
    slider_ = t.slider;
    scrollbar_ = t.scrollbar;
    drag_rect_ = t.rect;
    // A press sets the value at once, before any move.
    drag(x, y);
    return t;
}

void PointerRouter::move(World&, float x, float y) {
    if (held_) drag(x, y);
}

Ref<Button> PointerRouter::up(World& world, float x, float y) {
    held_ = false;
    world.input().set_pointer(false);
    Button* pressed = pressed_.get();
    // Cleared before the listener and the click run, so they find no press still held.
    pressed_ = nullptr;
    slider_ = nullptr;
    scrollbar_ = nullptr;
    if (!pressed || pointer_target(Layout::of(world), x, y).button != pressed) return nullptr;
    if (!pressed->interactable || !pressed->is_active_and_enabled()) return nullptr;
    Ref<Button> clicked = pressed;
    if (listener_) listener_(*pressed);
    pressed->click();
    return clicked;
}

void PointerRouter::drag(float x, float y) {
    const Rect& r = drag_rect_;
    if (Slider* s = slider_.get()) s->set_value(fraction(x, r.x, r.w));
    // A bar taller than wide has its 1 at the top: a quarter of the way down gives 0.75.
    if (Scrollbar* b = scrollbar_.get())
        b->set_value(r.h > r.w ? 1 - fraction(y, r.y, r.h) : fraction(x, r.x, r.w));
}

}  // namespace engine
