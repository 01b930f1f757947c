/*
 * Forwards typed reads and writes of saved values to the single engine player store, so callers
 * need only this class and no engine store header.
 */
#include "game/persistence/PrefsStore.h"

#include "engine/store/key_value_store.h"
#include "engine/store/player_store.h"
#include "engine/core/world.h"

void PrefsStore::SetInt(const std::string& key, int value) { engine::player_store().set_int(key, value); }
int PrefsStore::GetInt(const std::string& key, int defaultValue) {
    return engine::player_store().get_int(key, defaultValue);
}
void PrefsStore::SetFloat(const std::string& key, float value) { engine::player_store().set_float(key, value); }
float PrefsStore::GetFloat(const std::string& key, float defaultValue) {
    return engine::player_store().get_float(key, defaultValue);
}
void PrefsStore::SetString(const std::string& key, const std::string& value) {
    engine::player_store().set_string(key, value);
}
std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::player_store().get_string(key, defaultValue);
}
// `changes` runs inside the store's own atomic call, and the setters above write to that same
// store, which is how their writes join the commit.
void PrefsStore::Atomically(const std::function<void()>& changes) { engine::player_store().atomically(changes); }
