#pragma once
// Balances and counts ("Gold", "coins", "Madikit", ...) stop at the int range
// instead of wrapping: a signed overflow would be undefined and a wrapped
// balance would turn a rich player poor.
#include <string>

int capped_add(int value, int amount);

// Reads KEY (missing reads as defaultValue), adds amount within the int range,
// stores and returns the result.
int AddToStoredBalance(const std::string& key, int amount, int defaultValue = 0);
