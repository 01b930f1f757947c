#pragma once
// Pickers that show one panel of several: next and back wrap around.
#include "engine/core/handle.h"

// Shows panel `index` (wrapping) in place of panel `shown` and returns its index.
// The old panel is hidden first, so showing the one already shown keeps it shown.
int carousel_show(engine::Array<engine::ObjectRef>& panels, int shown, int index);

// Shows the panel `delta` steps from `shown`.
inline int carousel_step(engine::Array<engine::ObjectRef>& panels, int shown, int delta) {
    return carousel_show(panels, shown, shown + delta);
}
