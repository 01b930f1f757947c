#pragma once
// Small scene look-ups the selection screens share.
#include "engine/ui/image.h"
#include "engine/core/object.h"

namespace SceneBits {

// The first child of `o`; a childless object is a configuration error of the scene.
engine::Object& first_child(engine::Object& o);
// The image on that child (a lock badge, a mode button's look).
engine::Image& first_child_image(engine::Object& o);
// The button on `o` takes taps or not.
void set_interactable(engine::Object& o, bool interactable);

}  // namespace SceneBits
