#pragma once
// One running game per store: an advisory lock on "<store>.lock", held for the
// whole run. Each process works from the copy it loaded, so a second writer
// would silently undo the first one's writes key by key.
//
// The lock file is never deleted (a deleted lock file lets a third process lock
// a new one while the first still holds the old). Readers such as `prefs list`
// take no lock. The lock goes with the process, however it ends.
#include <filesystem>
#include <string>

namespace engine {

class StoreLock {
public:
    enum class State {
        held,       // this run owns the store
        in_use,     // another process holds it; reason() names it
        unlocked,   // no lock file can be had (read-only folder, a link there): nothing to guard, reason() says why
    };

    static StoreLock take(const std::filesystem::path& store);

    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    ~StoreLock();

    State state() const { return state_; }
    const std::string& reason() const { return reason_; }

private:
    StoreLock(State state, int fd, std::string reason) : state_(state), fd_(fd), reason_(std::move(reason)) {}

    State state_;
    int fd_ = -1;
    std::string reason_;
};

}  // namespace engine
