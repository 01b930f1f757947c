/*
 * The first hub to awake becomes the shared instance and survives scene loads; later ones remove
 * themselves.
 */
#include "game/core/ActionHandler.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

void ActionHandler::awake() {
    if (instance) {
        object().remove();
        return;
    }
    instance = this;
    object().survive_loads();
}

namespace {
const engine::Registration<ActionHandler> registration("ActionHandler", [](auto& t) {
    // The broadcasts, callable by name on the hub (scripts: `call @ActionHandler setUIScreen 3`).
    t.op("setUIScreen", &ActionHandler::setUIScreen)
        .op("Update_UI", &ActionHandler::Update_UI)
        .static_field("instance", &ActionHandler::instance)
        .on_reset([] {
        // The events are static, so subscribers outlive the hub object; without clearing,
        // broadcasts after a reset would still call the old ones.
        ActionHandler::ref_UIScreens.clear();
        ActionHandler::ref_UpdateUI.clear();
    });
});
}  // namespace
