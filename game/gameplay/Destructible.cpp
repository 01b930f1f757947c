/*
 * Swaps the object for an instance of its broken template, copying position and rotation so that
 * the pieces appear in place.
 */
#include "game/gameplay/Destructible.h"

#include "engine/core/object.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/world.h"

void Destructible::OnMouseDown() {
    // A further press after removal is ignored, so no second broken version is made.
    if (object().removed()) return;
    if (engine::Object* broken = engine::scenes(world()).instantiate(destroyedVersion)) {
        broken->transform.position = object().transform.position;
        broken->transform.rotation = object().transform.rotation;
    }
    // The object goes even when the template gave no instance.
    object().remove();
}

namespace {
const engine::Registration<Destructible> registration("Destructible", [](auto& t) {
    t.field("destroyedVersion", &Destructible::destroyedVersion).op("OnMouseDown", &Destructible::OnMouseDown);
});
}  // namespace
