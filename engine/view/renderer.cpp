/*
 * Registers the renderer component and makes its material and skinned flag settable by name.
 */
#include "engine/view/renderer.h"

namespace engine {

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("material", &Renderer::material).field("skinned", &Renderer::skinned);
}

namespace {
const Registration<Renderer> registration("Renderer", &Renderer::describe);
}
}  // namespace engine
