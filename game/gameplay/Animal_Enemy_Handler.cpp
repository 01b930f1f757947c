/*
 * Sends the navigation agent the destination's current position on every update while the flag is
 * set, so a moving destination is followed. start clears the flag, so it has to be set after that.
 */
#include "game/gameplay/Animal_Enemy_Handler.h"

#include "engine/motion/nav_agent.h"
#include "engine/core/object.h"

void Animal_Enemy_Handler::update() {
    if (isEnemy_Near_to_Player) object().get<engine::NavAgent>().set_destination(Enemy_Destination->transform.position);
}

namespace {
const engine::Registration<Animal_Enemy_Handler> registration("Animal_Enemy_Handler", [](auto& t) {
    t.field("isEnemy_Near_to_Player", &Animal_Enemy_Handler::isEnemy_Near_to_Player)
        .field("Enemy_Destination", &Animal_Enemy_Handler::Enemy_Destination);
});
}  // namespace
