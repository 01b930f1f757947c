/*
 * Picks one of the listed controllers at random on each enable and plays its "Forward" state. The
 * mode decides where: on this object's Animator, on that of ref_Dialoge, or nowhere. In the last
 * case only temp changes.
 */
#include "game/gameplay/Dialoge_Animator.h"

#include "engine/motion/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {
// The controller is assigned before play, so that "Forward" is started on the newly chosen one and
// not on whichever was set before.
void play_forward(engine::Animator& animator, const std::string& controller) {
    animator.controller = controller;
    animator.set_enabled(true);
    animator.play("Forward");
}
}  // namespace

void Dialoge_Animator::on_enable() {
    // The upper bound is exclusive: three controllers give 0, 1 or 2, each a valid index.
    temp = world().random().range(0, ref_Animators.length());
    if (ref_Animators.empty()) return;
    if (dialoge_Anim == Dialoge_Anim::itself) {
        play_forward(object().get<engine::Animator>(), ref_Animators[temp]);
    } else if (dialoge_Anim == Dialoge_Anim::other) {
        // The dialog is activated first, so its animator belongs to an active object when it is
        // told to play.
        ref_Dialoge->set_active(true);
        play_forward(ref_Dialoge->get<engine::Animator>(), ref_Animators[temp]);
    }
}

namespace {
const engine::EnumRegistration<Dialoge_Animator::Dialoge_Anim> anims(
    "Dialoge_Anim", {{"none", Dialoge_Animator::Dialoge_Anim::none},
                     {"itself", Dialoge_Animator::Dialoge_Anim::itself},
                     {"other", Dialoge_Animator::Dialoge_Anim::other}});
const engine::Registration<Dialoge_Animator> registration("Dialoge_Animator", [](auto& t) {
    t.field("dialoge_Anim", &Dialoge_Animator::dialoge_Anim)
        .field("ref_Dialoge", &Dialoge_Animator::ref_Dialoge)
        .field("ref_Animators", &Dialoge_Animator::ref_Animators)
        .field("temp", &Dialoge_Animator::temp);
});
}  // namespace
