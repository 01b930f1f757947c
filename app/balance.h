#pragma once
// `duskline balance`: the QA bot plays every fighting level with a loadout,
// headless, and tells per level whether it won, how long the fight took and
// how much health the hero kept. The numbers behind the fight's tables.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/gameplay/FightRules.h"

namespace app {

struct LevelOutcome {
    std::string mode;  // "Day" or "Night"
    int level = 0;     // from 1, as the HUD shows it
    bool won = false;
    double seconds = 0;  // from FIGHT to the result
    int health = 0, max_health = 0;
};

// The loadouts by name: "starting", a shop tier ("rifle", "pickup", "vest", ...),
// "middle", "best"; or WEAPON/VEHICLE/ARMOR/HEALTH ("Sniper/Tank/6/100").
// False when `name` is neither.
bool named_loadout(const std::string& name, Loadout* out);
std::vector<std::string> loadout_names();

// Plays every level of `modes` ("Day", "Night") with `loadout` on a store of its own.
std::vector<LevelOutcome> play_levels(const Loadout& loadout, const std::vector<std::string>& modes,
                                      const std::filesystem::path& data_dir = DUSKLINE_DATA_DIR);

struct BalanceOptions {
    std::string levels = "all";          // day, night or all
    std::vector<std::string> loadouts;   // none: starting, middle and best
    std::filesystem::path data_dir = DUSKLINE_DATA_DIR;
};
int run_balance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
