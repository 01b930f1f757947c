/*
 * Keeps btn_index on the mission panel being shown. start() begins at the first panel, and both
 * buttons play the click sound and then store the index that carousel_step returns.
 */
#include "game/progression/change_Mission_Sprites.h"

#include "engine/core/object.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/Carousel.h"
#include "game/core/Game_Controller.h"

void change_Mission_Sprites::start() {
    btn_index = 0;
    // Needs at least one entry. This switches on the first panel but does not switch the others
    // off.
    mission_Sprites[0]->set_active(true);
}

void change_Mission_Sprites::Next_button() {
    Game_Controller::Instance()->ref_soundController->_BtnSound();
    // The returned index must be kept, since the following step starts from it and shown() reports
    // it.
    btn_index = carousel_step(mission_Sprites, btn_index, +1);
}

void change_Mission_Sprites::Back_button() {
    Game_Controller::Instance()->ref_soundController->_BtnSound();
    btn_index = carousel_step(mission_Sprites, btn_index, -1);
}

void change_Mission_Sprites::describe(engine::TypeBuilder<change_Mission_Sprites>& t) {
    t.field("mission_Sprites", &change_Mission_Sprites::mission_Sprites)
        .field("btn_index", &change_Mission_Sprites::btn_index)
        .op("Next_button", &change_Mission_Sprites::Next_button)
        .op("Back_button", &change_Mission_Sprites::Back_button);
}

namespace {
const engine::Registration<change_Mission_Sprites> registration("change_Mission_Sprites",
                                                                &change_Mission_Sprites::describe);
}  // namespace
