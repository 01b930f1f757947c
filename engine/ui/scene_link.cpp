#include "engine/ui/scene_link.h"
#include "engine/scene/scene_loader.h"

#include "engine/core/world.h"

namespace engine {

// An unknown name is logged by the loader and the current scene stays.
void SceneLink::open() { engine::scenes(world()).load_scene(scene); }

void SceneLink::describe(TypeBuilder<SceneLink>& t) { t.field("scene", &SceneLink::scene).op("open", &SceneLink::open); }

namespace {
const Registration<SceneLink> registration("SceneLink", &SceneLink::describe);
}
}  // namespace engine
