/*
 * Runs fights unattended and prints their results as Markdown tables. run_balance checks the
 * options and settles the modes and loadouts, play_levels counts a mode's levels and plays them
 * one by one, and play_level steps one world at a fixed rate until the fight ends or its time is
 * up. Each run opens its own store and world, but the game is also steered and read through
 * globals such as Game_Controller, gameMgr::gm and Fight::current, so runs must follow one another
 * and not overlap.
 */
#include "app/balance.h"
#include "app/data_folder.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/key_value_store.h"
#include "engine/store/player_store.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/HealthSystem.h"
#include "game/gameplay/gameMgr.h"
#include "platform/fighting/Fight.h"
#include "platform/fighting/InputManager.h"

namespace app {

namespace {

// Simulated time per step: durations are sums of this, so they do not depend on how fast the
// machine gets through a fight.
constexpr double frame = 1.0 / 60.0;
constexpr double give_up = 180;  // seconds of a fight that never ends

struct Named {
    const char* name;
    Loadout loadout;
};

// The starting loadout, each shop tier on its own, and two whole ones.
const Named named[] = {
    {"starting", {"Pistol", "Jeep", 0, 10}},      {"rifle", {"Rifle", "Jeep", 0, 10}},
    {"shotgun", {"Shotgun", "Jeep", 0, 10}},      {"sniper", {"Sniper", "Jeep", 0, 10}},
    {"pickup", {"Pistol", "Pickup", 0, 10}},      {"truck", {"Pistol", "Truck", 0, 10}},
    {"tank", {"Pistol", "Tank", 0, 10}},          {"vest", {"Pistol", "Jeep", 1, 10}},
    {"heavy", {"Pistol", "Jeep", 3, 10}},         {"middle", {"Shotgun", "Pickup", 1, 40}},
    {"best", {"Sniper", "Tank", 6, 100}},
};

// A world on a store of its own, as a fresh run of the game.
struct Run {
    explicit Run(const std::filesystem::path& store_path, const std::filesystem::path& data_dir)
        : store(engine::KeyValueStore::open(store_path)) {
        engine::WorldConfig config;
        config.data_dir = data_dir;
        config.cooked_dir = cooked_folder(data_dir);
        world = std::make_unique<engine::World>(config);
        engine::give_store(*world, store.get());
    }
    // Declared before the world, so destroyed after it: the world was given only a raw pointer to
    // this store.
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
};

template <class Entry>
int index_of(const engine::Array<Entry>& entries, const std::string& name) {
    for (int i = 0; i < entries.length(); ++i)
        if (entries[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

// What a player owning `loadout` has stored and chosen.
void own(engine::KeyValueStore& store, const FightRules& rules, const Loadout& loadout) {
    auto gc = Game_Controller::Instance();
    gc->chosen_weapon = loadout.weapon;
    gc->active_Car_no = index_of(rules.vehicles, loadout.vehicle);
    // The names of the weapon and the vehicle are themselves the store keys, with 1 for owned.
    store.set_int(loadout.weapon, 1);
    store.set_int(loadout.vehicle, 1);
    store.set_int("Armor", loadout.armor);
    store.set_int("playerHealth", loadout.health);
}

// The scene is loaded twice: own needs FightRules::current, which is checked after the first load,
// and the second load sets the level up from what own wrote. A failed load returns the outcome as
// it began: not won, 0 seconds.
LevelOutcome play_level(const std::filesystem::path& store_path, const std::filesystem::path& data_dir,
                        const Loadout& loadout, const std::string& mode, int level) {
    Run run(store_path, data_dir);
    engine::World& world = *run.world;
    LevelOutcome outcome{mode, level + 1};
    run.store->set_string("ModeType", mode);
    auto gc = Game_Controller::Instance();
    // `level` counts from 0 here and from 1 in the outcome, so index 0 is reported as level 1.
    gc->selected_Level = gc->selected_Level_Night = level;
    platform::InputManager::autoplay = true;
    if (!engine::scenes(world).load_scene_now("DayScene") || !FightRules::current) return outcome;
    own(*run.store, *FightRules::current, loadout);
    // Loaded again so the level sets up with what is now owned.
    if (!engine::scenes(world).load_scene_now("DayScene")) return outcome;
    platform::Fight::current->Begin();
    // At 60 steps a second the limit comes after about 10,800 steps. A fight cut off there leaves
    // is_game_Finished false, so it is reported as lost.
    while (outcome.seconds < give_up && !gameMgr::gm->is_game_Finished) {
        world.step(frame);
        outcome.seconds += frame;
    }
    const auto& hero = gameMgr::gm->ref_Player->get<HealthSystem>();
    outcome.won = gameMgr::gm->is_game_Finished && !gameMgr::gm->heroDied;
    outcome.health = hero.CurrentHp;
    outcome.max_health = hero.MaxHp;
    return outcome;
}

// Loads the scene just to count the mode's level objects. A mode other than "Day" counts as night,
// and a failed load gives 0, so play_levels then plays nothing for it.
int levels_of(const std::filesystem::path& store_path, const std::filesystem::path& data_dir, const std::string& mode) {
    Run run(store_path, data_dir);
    run.store->set_string("ModeType", mode);
    if (!engine::scenes(*run.world).load_scene_now("DayScene") || !gameMgr::gm) return 0;
    return static_cast<int>(mode == "Day" ? gameMgr::gm->levelObjectsDay.size() : gameMgr::gm->levelObjectsNight.size());
}

std::string describe(const Loadout& l) {
    return l.weapon + ", " + l.vehicle + ", armour " + std::to_string(l.armor) + ", health " + std::to_string(l.health);
}

}  // namespace

std::vector<std::string> loadout_names() {
    std::vector<std::string> names;
    for (const Named& n : named) names.emplace_back(n.name);
    return names;
}

// Looks in the table first, then reads the name as four parts. `out` may have been written even
// when the answer is false: "Rifle/Jeep/-1/10" is stored before its armour is refused.
bool named_loadout(const std::string& name, Loadout* out) {
    for (const Named& n : named)
        if (name == n.name) {
            *out = n.loadout;
            return true;
        }
    // WEAPON/VEHICLE/ARMOR/HEALTH
    std::istringstream in(name);
    std::string weapon, vehicle, armor, health;
    // The last part takes the rest of the line, slashes included: "Rifle/Jeep/0/10/5" gives health
    // "10/5", which the length check below refuses.
    if (!std::getline(in, weapon, '/') || !std::getline(in, vehicle, '/') || !std::getline(in, armor, '/') ||
        !std::getline(in, health) || weapon.empty() || vehicle.empty())
        return false;
    try {
        // stoi stops at the first character that cannot belong to the number, and a and h tell how
        // many it used: "10x" gives 10 with h = 2, but the text has 3, so it is refused. Text
        // without a number, or one too big for int, throws.
        std::size_t a = 0, h = 0;
        *out = {weapon, vehicle, std::stoi(armor, &a), std::stoi(health, &h)};
        return a == armor.size() && h == health.size() && out->armor >= 0 && out->health > 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<LevelOutcome> play_levels(const Loadout& loadout, const std::vector<std::string>& modes,
                                      const std::filesystem::path& data_dir) {
    static int runs = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("duskline-balance-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    std::filesystem::create_directories(dir);
    std::vector<LevelOutcome> outcomes;
    int n = 0;
    for (const std::string& mode : modes) {
        const int count = levels_of(dir / "levels.db", data_dir, mode);
        for (int level = 0; level < count; ++level) {
            // Each level on a fresh store: progress and coins of one never help the next.
            const auto store = dir / ("level-" + std::to_string(n++) + ".db");
            outcomes.push_back(play_level(store, data_dir, loadout, mode, level));
        }
    }
    std::filesystem::remove_all(dir);
    return outcomes;
}

int run_balance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> modes;
    if (options.levels == "day" || options.levels == "all") modes.push_back("Day");
    if (options.levels == "night" || options.levels == "all") modes.push_back("Night");
    if (modes.empty()) {
        err << "balance: --levels is day, night or all, not '" << options.levels << "'\n";
        return 2;
    }
    std::vector<std::string> names = options.loadouts;
    if (names.empty()) names = {"starting", "middle", "best"};
    std::vector<Loadout> loadouts;
    // Every name is checked before the first fight, so a misspelt one is refused before any time
    // goes into playing.
    for (const std::string& name : names) {
        Loadout l;
        if (!named_loadout(name, &l)) {
            err << "balance: no loadout '" << name << "'; one of";
            for (const auto& n : loadout_names()) err << ' ' << n;
            err << ", or WEAPON/VEHICLE/ARMOR/HEALTH\n";
            return 2;
        }
        loadouts.push_back(l);
    }
    engine::log().clear();
    for (std::size_t i = 0; i < loadouts.size(); ++i) {
        out << "loadout " << names[i] << ": " << describe(loadouts[i]) << '\n';
        out << "| level | result | time (s) | health left |\n|---|---|---|---|\n";
        for (const LevelOutcome& o : play_levels(loadouts[i], modes, options.data_dir)) {
            char time[32];
            std::snprintf(time, sizeof time, "%.1f", o.seconds);
            out << "| " << (o.mode == "Day" ? "day " : "night ") << o.level << " | " << (o.won ? "won" : "lost") << " | "
                << time << " | " << o.health << "/" << o.max_health << " |\n";
        }
        out << '\n';
    }
    return 0;
}

}  // namespace app
