#include "game/core/Game_Controller.h"

#include "engine/registry.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/TopBarUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/Constants.h"

namespace {
const engine::Registration<Game_Controller> registration("Game_Controller", [](auto& t) {
    // Reference fields are written by the components themselves; registered so
    // that the runner and error messages can name them.
    t.field("ref_soundController", &Game_Controller::ref_soundController)
        .field("ref_Constants", &Game_Controller::ref_Constants)
        .field("ref_UIScreens", &Game_Controller::ref_UIScreens)
        .field("ref_MainMenuUI", &Game_Controller::ref_MainMenuUI)
        .field("ref_TopBarUI", &Game_Controller::ref_TopBarUI)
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
        .field("selected_mode", &Game_Controller::selected_mode)
        .field("selected_Control", &Game_Controller::selected_Control)
        .field("Current_Screen", &Game_Controller::Current_Screen)
        .static_field("_instance", &Game_Controller::_instance)
        .on_reset([] { SingletonManager::host = nullptr; });
});
}  // namespace
