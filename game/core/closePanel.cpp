/*
 * Deactivates the referenced panel through one registered op; the component holds no other state.
 */
#include "game/core/closePanel.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

void closePanel::exitPanel() { panel->set_active(false); }

namespace {
const engine::Registration<closePanel> registration("closePanel", [](auto& t) {
    t.field("panel", &closePanel::panel).op("exitPanel", &closePanel::exitPanel);
});
}  // namespace
