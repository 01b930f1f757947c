/*
 * Turns a failed dereference or array access into a ConfigError carrying the address of the handle
 * or array involved.
 */
#include "engine/core/handle.h"

namespace engine {

void throw_empty_reference(const void* field) { throw ConfigError("empty reference", field); }

void throw_bad_index(const void* field, std::size_t index, std::size_t size) {
    std::string what = "index " + std::to_string(static_cast<long long>(index)) + " outside the array of " +
                       std::to_string(size);
    // An int index of -1 arrives as the largest size_t; cast back to signed it prints as -1.
    if (static_cast<long long>(index) < 0) what = "negative index " + std::to_string(static_cast<long long>(index));
    throw ConfigError(what, field);
}

}  // namespace engine
