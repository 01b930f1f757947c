/*
 * Keeps a character dancing without an update method: start caches the Animation, and dance picks
 * a clip, then schedules itself again by name.
 */
#include "game/gameplay/Anim_Random.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {
constexpr const char* kDances[] = {"Dance1", "Dance2", "Dance3", "Dance4"};
}

void Anim_Random::start() {
    // Must come before dance, which uses anim unchecked.
    anim = &object().get<engine::Animation>();
    dance();
}

void Anim_Random::dance() {
    auto& random = world().random();
    // The upper bound is exclusive, so 0 to 3 covers the four names; a changed list needs a
    // changed bound.
    anim->cross_fade(kDances[random.range(0, 4)]);
    invoke("dance", random.range(2, 5));
}

void Anim_Random::describe(engine::TypeBuilder<Anim_Random>& t) { t.field("anim", &Anim_Random::anim).op("dance", &Anim_Random::dance); }

namespace {
const engine::Registration<Anim_Random> registration("Anim_Random", &Anim_Random::describe);
}  // namespace
