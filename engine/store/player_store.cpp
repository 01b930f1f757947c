#include "engine/store/player_store.h"

#include "engine/core/handle.h"
#include "engine/store/key_value_store.h"

namespace engine {

namespace {
struct GivenStore final : WorldService {
    explicit GivenStore(World&) {}
    // Writes that met another program's lock go in as soon as it is free, without a frame waiting.
    void end_of_frame() override {
        if (store) store->retry_pending();
    }
    KeyValueStore* store = nullptr;
};
}  // namespace

void give_store(World& world, KeyValueStore* store) { world.service<GivenStore>().store = store; }

KeyValueStore& player_store(World& world) {
    auto* given = world.find_service<GivenStore>();
    if (!given || !given->store) throw ConfigError("this run has no persistent store", nullptr);
    return *given->store;
}

KeyValueStore& player_store() { return player_store(world()); }

}  // namespace engine
