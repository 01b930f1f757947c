#pragma once
// The animated close most dialogs share: enable the dialog's animator, play
// "Backward", and 0.4 s later (scaled time) call the screen's `_Disable`.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace AnimatedClose {

constexpr double delay = 0.4;

void begin(engine::Component& screen, const engine::ObjectRef& dialog);
// The `_Disable` step: the animator's enabled flag is set to `animatorEnabled`
// and the screen's own object is hidden.
void finish(engine::Component& screen, const engine::ObjectRef& dialog, bool animatorEnabled);

}  // namespace AnimatedClose
