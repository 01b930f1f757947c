/*
 * Binds the shared level grid to the night progress; its separate key and registry fields keep
 * night unlocks and selections from touching the day ones.
 */
#include "game/progression/Level_Controller2.h"

#include "game/core/Game_Controller.h"

const LevelGrid::Progression& Level_Controller2::progression() const {
    static const Progression night{"unlockLevelsNight", &Game_Controller::selected_Level_Night,
                                   &Game_Controller::available_level_night};
    return night;
}

void Level_Controller2::register_in(Game_Controller& gc) { gc.ref_Level_Controller2 = this; }

namespace {
const engine::Registration<Level_Controller2> registration("Level_Controller2", &LevelGrid::describe<Level_Controller2>);
}  // namespace
