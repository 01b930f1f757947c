/*
 * Binds the shared level grid to the day progress, with its own key and registry fields, and puts
 * this component in the registry's day slot.
 */
#include "game/progression/Level_Controller.h"

#include "game/core/Game_Controller.h"

const LevelGrid::Progression& Level_Controller::progression() const {
    static const Progression day{"unlocklevels", &Game_Controller::selected_Level, &Game_Controller::available_level};
    return day;
}

void Level_Controller::register_in(Game_Controller& gc) { gc.ref_Level_Controller = this; }

namespace {
const engine::Registration<Level_Controller> registration("Level_Controller", &LevelGrid::describe<Level_Controller>);
}  // namespace
