/*
 * Closing runs in two steps joined by a delayed call by name, so a screen using begin must
 * register "_Disable".
 */
#include "game/core/AnimatedClose.h"

#include "engine/motion/animator.h"
#include "engine/core/object.h"

namespace AnimatedClose {

void begin(engine::Component& screen, const engine::ObjectRef& dialog) {
    auto& animator = dialog->get<engine::Animator>();
    // Enabled before play, because an earlier finish may have left the animator off.
    animator.set_enabled(true);
    animator.play("Backward");
    screen.invoke("_Disable", delay);
}

void finish(engine::Component& screen, const engine::ObjectRef& dialog, bool animatorEnabled) {
    dialog->get<engine::Animator>().set_enabled(animatorEnabled);
    screen.object().set_active(false);
}

}  // namespace AnimatedClose
