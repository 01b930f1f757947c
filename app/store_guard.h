#pragma once
// The run's hold on the player's store, shared by the headless runner and the window.
#include <filesystem>
#include <stdexcept>

#include "engine/store/store_lock.h"

namespace app {

// Exit code of a run refused because another game has the store (sysexits' "try again later").
constexpr int store_in_use_exit = 75;

struct StoreInUse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes the store for this run; throws StoreInUse, with the message to show,
// when another game holds it. Without a lock file (a read-only folder) the run
// goes on and the log says why.
engine::StoreLock hold_store(const std::filesystem::path& store);

}  // namespace app
