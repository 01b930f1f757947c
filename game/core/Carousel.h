#pragma once
// Pickers that show one panel of several: next and back wrap around.
#include "engine/core/handle.h"

// Shows the panel `delta` steps from `shown` (wrapping) and returns its index.
// The old panel is hidden first, so a carousel of one keeps its panel shown.
int carousel_step(engine::Array<engine::ObjectRef>& panels, int shown, int delta);
