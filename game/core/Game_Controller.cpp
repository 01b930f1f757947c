/*
 * Turns a won level into stored progress, and a mission's level into the number of a day fight.
 * The day and night unlocks share one rule and differ in the key, selection and front they pass;
 * missions keep a key per mission. The unlocks read the current selection and `totalLevels`, so
 * both must still describe the list the level was chosen from when a win is recorded. Progress
 * lives in PrefsStore, while the fields hold what the screens work with during the run.
 */
#include "game/core/Game_Controller.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/TopBarUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/Constants.h"
#include "game/persistence/PrefsStore.h"
#include "game/progression/Level_Controller.h"
#include "game/progression/Level_Controller2.h"
#include "game/progression/Level_SelectionUI.h"
#include "game/progression/Mission_SelectionUI.h"
#include "game/progression/Mode_Selection.h"

namespace {

// One progression's rule; day and night differ only in key and fields.
void unlock_next(const std::string& key, int& selected, int& available, int totalLevels) {
    // A key never stored reads as 0, so the front of a new player's progress is level 0.
    const int progress = PrefsStore::GetInt(key, 0);
    // This is the progress before the win is counted; a level opened below reaches `available` at
    // the next call.
    available = progress;
    engine::log_info(key + ": available " + std::to_string(progress) + ", won " + std::to_string(selected) +
                     " of " + std::to_string(totalLevels));
    // No grid seen this run (the level was reached through the top bar's
    // store): the grid's length is not known here, and the grid shows no more
    // than its cells, so winning the front level opens the next.
    if (totalLevels <= 0) {
        // With progress 3, winning level 3 stores 4, while replaying level 2 stores nothing.
        // `selected` stays as it is, since there is no count to snap it to.
        if (selected == progress) PrefsStore::SetInt(key, progress + 1);
    } else if (selected >= totalLevels) {
        // `selected` refers to the caller's field, so the snap changes the selection itself: 12 of
        // 10 becomes 10. If 14 was already stored, the check below leaves it at 14.
        selected = totalLevels;
        // A shorter grid shown last must not take earned levels away.
        if (totalLevels >= progress) PrefsStore::SetInt(key, totalLevels);
    } else if (selected == progress) {
        // With 10 levels and progress 4, winning level 4 stores 5; any other selection below 10
        // leaves the stored value alone.
        PrefsStore::SetInt(key, progress + 1);
    }
}

}  // namespace

void Game_Controller::choose_weapon(const std::string& key) {
    // Ownership is stored as 1 under the weapon's key. For a weapon not owned, the earlier choice
    // stays in force.
    if (PrefsStore::GetInt(key, 0) == 1) chosen_weapon = key;
}

void Game_Controller::unlock_Next_Level() {
    unlock_next("unlocklevels", selected_Level, available_level, totalLevels);
}

void Game_Controller::unlock_Next_Level_Night() {
    // Day and night share `totalLevels`, so it holds the length of whichever grid set it last.
    unlock_next("unlockLevelsNight", selected_Level_Night, available_level_night, totalLevels);
}

void Game_Controller::unlock_Next_Mission_Level() {
    const std::string key = "Mission" + std::to_string(selected_Mission) + "Levels";
    // The default of 1 makes a mission's first level open before anything is stored for it.
    const int open = PrefsStore::GetInt(key, 1);
    engine::log_info(key + ": open " + std::to_string(open) + ", won " + std::to_string(selected_Level) + " of " +
                     std::to_string(totalLevels));
    // With 5 levels and 2 open, winning level 2 stores 3. Once 5 are open nothing more is written,
    // so the value never passes the list's end through this call.
    if (selected_Level == open && open < totalLevels) PrefsStore::SetInt(key, open + 1);
}

// The inner max keeps the upper bound at 1 or more, because std::clamp needs bounds in order. A
// selection of 6 in a list of 5 gives 5, and an empty list gives 1.
int Game_Controller::mission_Level() const { return std::clamp(selected_Level, 1, std::max(totalLevels, 1)); }

int Game_Controller::mission_Fight() const {
    // The result counts from 0 and assumes missions of equal length: mission 2, level 3 of 5 gives
    // (2 - 1) * 5 + 3 - 1 = 7.
    return (std::max(selected_Mission, 1) - 1) * std::max(totalLevels, 1) + mission_Level() - 1;
}

namespace {
// The reset hook empties the shared host reference, so the next SingletonManager::Host() call
// makes a new object instead of using the old one.
const engine::Registration<Game_Controller> registration("Game_Controller", [](auto& t) {
    // Reference fields are written by the components themselves; registered so
    // that the runner and error messages can name them.
    t.field("ref_soundController", &Game_Controller::ref_soundController)
        .field("ref_Constants", &Game_Controller::ref_Constants)
        .field("ref_UIScreens", &Game_Controller::ref_UIScreens)
        .field("ref_MainMenuUI", &Game_Controller::ref_MainMenuUI)
        .field("ref_TopBarUI", &Game_Controller::ref_TopBarUI)
        .field("ref_Mode_Selection", &Game_Controller::ref_Mode_Selection)
        .field("ref_Level_Controller", &Game_Controller::ref_Level_Controller)
        .field("ref_Level_Controller2", &Game_Controller::ref_Level_Controller2)
        .field("ref_Mission_SelectionUI", &Game_Controller::ref_Mission_SelectionUI)
        .field("ref_Level_SelectionUI", &Game_Controller::ref_Level_SelectionUI)
        .field("totalMissions", &Game_Controller::totalMissions)
        .field("totalLevels", &Game_Controller::totalLevels)
        .field("selected_Mission", &Game_Controller::selected_Mission)
        .field("selected_Level", &Game_Controller::selected_Level)
        .field("selected_Level_Night", &Game_Controller::selected_Level_Night)
        .field("available_level", &Game_Controller::available_level)
        .field("available_level_night", &Game_Controller::available_level_night)
        .field("total_Guns", &Game_Controller::total_Guns)
        .field("default_gun", &Game_Controller::default_gun)
        .field("active_Car_no", &Game_Controller::active_Car_no)
        .field("active_weapon_no", &Game_Controller::active_weapon_no)
        .field("chosen_weapon", &Game_Controller::chosen_weapon)
        .field("selected_mode", &Game_Controller::selected_mode)
        .field("selected_Control", &Game_Controller::selected_Control)
        .field("Current_Screen", &Game_Controller::Current_Screen)
        .field("isMissionLevel", &Game_Controller::isMissionLevel)
        .op("unlock_Next_Level", &Game_Controller::unlock_Next_Level)
        .op("unlock_Next_Level_Night", &Game_Controller::unlock_Next_Level_Night)
        .op("unlock_Next_Mission_Level", &Game_Controller::unlock_Next_Mission_Level)
        .static_field("_instance", &Game_Controller::_instance)
        .on_reset([] { SingletonManager::host = nullptr; });
});
}  // namespace
