/*
 * Registers a component that passes a status number to a static event, emptied on reset.
 */
#include "game/core/EventManager.h"

#include "engine/core/registry.h"

namespace {
const engine::Registration<EventManager> registration("EventManager", [](auto& t) {
    t.op("UIStatus", &EventManager::UIStatus).on_reset([] { EventManager::updateUI.clear(); });
});
}
