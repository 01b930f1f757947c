/*
 * Adds to stored int balances, clamping at the limits of int before writing back.
 */
#include "game/persistence/CappedBalance.h"

#include <cstdint>
#include <limits>

#include "game/persistence/PrefsStore.h"

int capped_add(int value, int amount) {
    // Summed in 64 bits so the addition can't overflow: 2147483647 + 700 is held exactly, then
    // clamped to 2147483647.
    const std::int64_t sum = std::int64_t{value} + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

int AddToStoredBalance(const std::string& key, int amount, int defaultValue) {
    const int result = capped_add(PrefsStore::GetInt(key, defaultValue), amount);
    PrefsStore::SetInt(key, result);
    return result;
}
