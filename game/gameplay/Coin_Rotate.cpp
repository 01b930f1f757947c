/*
 * Turns the object by rotatespeed on each update without scaling by time: 2 degrees at 60 updates
 * a second makes 120 degrees a second.
 */
#include "game/gameplay/Coin_Rotate.h"

#include "engine/core/object.h"

void Coin_Rotate::update() {
    object().transform.rotation = engine::rotate_about_vertical(object().transform.rotation, rotatespeed);
}

namespace {
const engine::Registration<Coin_Rotate> registration("Coin_Rotate",
                                                     [](auto& t) { t.field("rotatespeed", &Coin_Rotate::rotatespeed); });
}  // namespace
