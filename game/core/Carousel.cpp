#include "game/core/Carousel.h"

#include "engine/core/object.h"

int carousel_step(engine::Array<engine::ObjectRef>& panels, int shown, int delta) {
    const int count = panels.length();
    const int next = count > 0 ? ((shown + delta) % count + count) % count : 0;
    panels[static_cast<std::size_t>(shown)]->set_active(false);
    panels[static_cast<std::size_t>(next)]->set_active(true);
    return next;
}
