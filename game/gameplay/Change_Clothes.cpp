/*
 * Draws a random index on each enable, and start puts that material on the object's Renderer.
 * Later enables change only rand, not the material.
 */
#include "game/gameplay/Change_Clothes.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/view/renderer.h"
#include "engine/core/world.h"

void Change_Clothes::on_enable() { rand = world().random().range(0, Clothes.length()); }

void Change_Clothes::start() {
    // With an empty list there is no entry to index, so the renderer keeps the material it has.
    if (Clothes.empty()) return;
    object().get<engine::Renderer>().material = Clothes[rand];
    engine::log_info("Change clothes  function is calling");
    engine::log_info("Random no is " + std::to_string(rand));
}

namespace {
const engine::Registration<Change_Clothes> registration("Change_Clothes", [](auto& t) {
    t.field("Clothes", &Change_Clothes::Clothes).field("rand", &Change_Clothes::rand);
});
}  // namespace
