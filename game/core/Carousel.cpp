/*
 * Swaps which panel of a set is active, turning an out-of-range index into a valid one first.
 */
#include "game/core/Carousel.h"

#include "engine/core/object.h"

int carousel_show(engine::Array<engine::ObjectRef>& panels, int shown, int index) {
    const int count = panels.length();
    // The second modulo handles negatives: with 4 panels, -1 gives -1, then 3, and 4 gives 0.
    const int next = count > 0 ? (index % count + count) % count : 0;
    panels[static_cast<std::size_t>(shown)]->set_active(false);
    panels[static_cast<std::size_t>(next)]->set_active(true);
    return next;
}
