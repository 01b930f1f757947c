/*
 * Keeps the store pointer in a service of each World, so give_store has to run before
 * player_store, which throws while the pointer is null.
 */
#include "engine/store/player_store.h"

#include "engine/core/handle.h"

namespace engine {

namespace {
struct GivenStore final : WorldService {
    explicit GivenStore(World&) {}
    KeyValueStore* store = nullptr;
};
}  // namespace

void give_store(World& world, KeyValueStore* store) { world.service<GivenStore>().store = store; }

KeyValueStore& player_store(World& world) {
    auto* given = world.find_service<GivenStore>();
    if (!given || !given->store) throw ConfigError("this run has no persistent store", nullptr);
    return *given->store;
}

// Needs a current World that was given a store.
KeyValueStore& player_store() { return player_store(world()); }

}  // namespace engine
