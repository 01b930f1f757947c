/*
 * Looks up a first child, that child's image or an object's button, and reports a childless object
 * by its path.
 */
#include "game/progression/SceneBits.h"

#include "engine/ui/button.h"
#include "engine/core/handle.h"

namespace SceneBits {

engine::Object& first_child(engine::Object& o) {
    // Checked first because front() needs a list that is not empty.
    if (o.children().empty()) throw engine::ConfigError("'" + o.path() + "' has no child", nullptr);
    return *o.children().front();
}

engine::Image& first_child_image(engine::Object& o) { return first_child(o).get<engine::Image>(); }

void set_interactable(engine::Object& o, bool interactable) { o.get<engine::Button>().interactable = interactable; }

}  // namespace SceneBits
