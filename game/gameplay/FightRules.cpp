/*
 * Turns the scene's tables into fighters ready for a level. owned and playable_vehicle resolve the
 * player's choices to entries, strength reduces level and mission to one number, and the outfit
 * and arm methods write the resulting stats onto a Fighter and its HealthSystem. awake publishes
 * the instance through current. The weapon, vehicle and raider tables each need at least one
 * entry, because the first one is the fallback.
 */
#include "game/gameplay/FightRules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/motion/nav_agent.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/HealthSystem.h"
#include "game/gameplay/gameMgr.h"
#include "game/persistence/PrefsStore.h"
#include "platform/fighting/Fighter.h"

namespace {
// Ownership is a stored 1 under the item's own name; a key that was never written reads as 0, not
// owned.
bool owns(const std::string& key) { return PrefsStore::GetInt(key, 0) == 1; }

// The entry at `chosen` if the player owns it, else the first (always owned).
template <class Entry>
int owned_or_first(const engine::Array<Entry>& entries, int chosen) {
    // The range is tested before the cast and the lookup, so a negative or too large index falls
    // back to 0. Index 0 itself skips the ownership test.
    if (chosen > 0 && chosen < entries.length() && owns(entries[static_cast<std::size_t>(chosen)].name)) return chosen;
    return 0;
}

// Returns a reference into the table, so it must not be kept across a change to that array. An
// unknown name is logged and gives the first entry, which therefore has to exist.
template <class Entry>
const Entry& by_name(const engine::Array<Entry>& entries, const std::string& name, const char* what) {
    for (const Entry& e : entries)
        if (e.name == name) return e;
    engine::log_warning(std::string(what) + " '" + name + "' is not in the fight's tables; using " + entries[0].name);
    return entries[0];
}

}  // namespace

void FightRules::awake() { current = this; }

int FightRules::playable_vehicle() const { return owned_or_first(vehicles, Game_Controller::Instance()->active_Car_no); }

Loadout FightRules::owned() const {
    // The weapon last chosen in a shop if it is owned, else the first (always owned).
    std::string weapon = weapons[0].name;
    // A chosen weapon that is unknown or not owned leaves the first entry's name in place.
    for (const weaponStats& w : weapons)
        if (w.name == Game_Controller::Instance()->chosen_weapon && owns(w.name)) weapon = w.name;
    // A negative stored armour count is raised to 0, and health that was never stored counts as
    // 10.
    return {weapon,
            vehicles[static_cast<std::size_t>(playable_vehicle())].name, std::max(PrefsStore::GetInt("Armor", 0), 0),
            PrefsStore::GetInt("playerHealth", 10)};
}

const weaponStats& FightRules::weapon(const std::string& name) const { return by_name(weapons, name, "weapon"); }
const vehicleStats& FightRules::vehicle(const std::string& name) const { return by_name(vehicles, name, "vehicle"); }

// With missionStep 3, level 4 of mission 2 gives 4 + 3 = 7. Missions 0 and 1 add nothing, and a
// negative level counts as 0.
int FightRules::strength(int level, int mission) const { return std::max(level, 0) + std::max(mission - 1, 0) * missionStep; }

// Call it once per hero: the vehicle's health is added to MaxHp, so a second call would add it
// again. loadout.health is not read here; the bonus goes on top of what the HealthSystem already
// holds.
void FightRules::outfit_hero(platform::Fighter& hero, const Loadout& loadout, bool night) const {
    const weaponStats& w = weapon(loadout.weapon);
    const vehicleStats& v = vehicle(loadout.vehicle);
    hero.kind = "hero";
    hero.attackDamage = w.damage;
    hero.attackRange = w.reach;
    hero.attackCooldown = w.cooldown;
    hero.moveSpeed = v.speed;
    // At 0.1 a piece, three pieces cut 0.3 of a strike; from six pieces on the cut stays at the
    // maximum, 0.6.
    hero.damageCut = std::min(armorCut * static_cast<float>(loadout.armor), armorCutMax);
    hero.sight = night ? nightSight : 0;
    auto& health = hero.object().get<HealthSystem>();
    // The maximum is raised first, so that the added points have room under it.
    health.MaxHp += v.health;
    health.AddHealth(v.health);
}

void FightRules::arm_raider(platform::Fighter& raider, int level_strength, bool night) const {
    // A raider whose kind is not in the table gets the first entry's stats, and its kind is then
    // overwritten with that entry's name.
    const raiderKind* k = &raiders[0];
    for (const raiderKind& r : raiders)
        if (r.kind == raider.kind) k = &r;
    const float n = static_cast<float>(level_strength);
    raider.kind = k->kind;
    raider.attackDamage = 1;
    raider.attackRange = k->reach;
    raider.attackCooldown = k->cooldown;
    raider.moveSpeed = k->speed * (1 + speedPerLevel * n);
    // The strike's strength is carried by this scale, with attackDamage fixed at 1. Damage 1 at
    // strength 2 gives 1 * 1.3 = 1.3 by day and 1.3 * 1.35 = 1.755 at night.
    raider.strikeScale = k->damage * (1 + strikePerLevel * n) * (night ? nightStrike : 1);
    auto& health = raider.object().get<HealthSystem>();
    // Computed from the table and not from the raider's present health, so arming again does not
    // compound; it does refill the raider. Health 20 at strength 2 gives 20 * 1.4 = 28, rounded to
    // a whole number.
    health.MaxHp = health.CurrentHp = static_cast<int>(std::lround(static_cast<float>(k->health) * (1 + healthPerLevel * n)));
    // The navigation agent has a speed of its own, which has to match moveSpeed; a raider without
    // an agent skips this.
    if (auto* agent = raider.object().find_component<engine::NavAgent>()) agent->speed = raider.moveSpeed;
}

// Each entry of level.enemies must refer to an object with a Fighter, as neither is checked here.
void FightRules::arm_raiders(const levelSettings& level, int level_strength, bool night) const {
    for (const auto& enemy : level.enemies) arm_raider(enemy->get<platform::Fighter>(), level_strength, night);
}

void FightRules::describe(engine::TypeBuilder<FightRules>& t) {
    t.field("weapons", &FightRules::weapons)
        .field("vehicles", &FightRules::vehicles)
        .field("raiders", &FightRules::raiders)
        .field("armorCut", &FightRules::armorCut)
        .field("armorCutMax", &FightRules::armorCutMax)
        .field("healthPerLevel", &FightRules::healthPerLevel)
        .field("speedPerLevel", &FightRules::speedPerLevel)
        .field("strikePerLevel", &FightRules::strikePerLevel)
        .field("nightStrike", &FightRules::nightStrike)
        .field("nightSight", &FightRules::nightSight)
        .field("missionStep", &FightRules::missionStep)
        .static_field("current", &FightRules::current);
}

namespace {
// The record types list their own fields, since describe names only the tables that hold them.
const engine::RecordRegistration<weaponStats> weapon_stats("weaponStats", [](auto& r) {
    r.field("name", &weaponStats::name)
        .field("damage", &weaponStats::damage)
        .field("reach", &weaponStats::reach)
        .field("cooldown", &weaponStats::cooldown);
});
const engine::RecordRegistration<vehicleStats> vehicle_stats("vehicleStats", [](auto& r) {
    r.field("name", &vehicleStats::name).field("speed", &vehicleStats::speed).field("health", &vehicleStats::health);
});
const engine::RecordRegistration<raiderKind> raider_kind("raiderKind", [](auto& r) {
    r.field("kind", &raiderKind::kind)
        .field("health", &raiderKind::health)
        .field("damage", &raiderKind::damage)
        .field("speed", &raiderKind::speed)
        .field("reach", &raiderKind::reach)
        .field("cooldown", &raiderKind::cooldown);
});
const engine::Registration<FightRules> registration("FightRules", &FightRules::describe);
}  // namespace
