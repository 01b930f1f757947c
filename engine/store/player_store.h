#pragma once
// The player's persistent store, as the application gives it to a World.
// The World does not own it: the application opens it before the World and
// closes it after.
#include "engine/core/world.h"

namespace engine {

class KeyValueStore;

// Gives `world` the store its game reads and writes (null: none).
void give_store(World& world, KeyValueStore* store);
// The store given to `world`; asking when none was given is a configuration error.
KeyValueStore& player_store(World& world);
KeyValueStore& player_store();  // the current World's

}  // namespace engine
