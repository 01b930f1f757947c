/*
 * Turns the three outcomes of locking a store into control flow: held returns quietly, in use
 * throws, and unlocked logs a warning but still hands the lock object back.
 */
#include "app/store_guard.h"

#include "engine/core/log.h"

namespace app {

engine::StoreLock hold_store(const std::filesystem::path& store) {
    engine::StoreLock lock = engine::StoreLock::take(store);
    switch (lock.state()) {
        case engine::StoreLock::State::held: break;
        case engine::StoreLock::State::in_use:
            throw StoreInUse(lock.reason() + "; quit that game first, or play on another store with --prefs PATH");
        case engine::StoreLock::State::unlocked:
            engine::log().warning("prefs: cannot make sure this is the only game on the store (" + lock.reason() + ")");
            break;
    }
    return lock;
}

}  // namespace app
