/*
 * Makes the persistent host when the reference is empty, and otherwise returns the one held.
 */
#include "game/core/SingletonManager.h"

#include "engine/core/world.h"

engine::Object& SingletonManager::Host() {
    if (!host) {
        engine::Object& o = engine::world().create_object("-SingletonManager");
        o.survive_loads();
        host = &o;
    }
    return *host;
}
