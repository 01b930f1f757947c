#include "game/progression/change_Mission_Sprites.h"

#include "engine/object.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/Game_Controller.h"

void change_Mission_Sprites::start() {
    btn_index = 0;
    mission_Sprites[0]->set_active(true);
}

void change_Mission_Sprites::Next_button() {
    Game_Controller::Instance()->ref_soundController->_BtnSound();
    const int last = mission_Sprites.length() - 1;
    const int next = btn_index + 1;
    if (next > last) {
        btn_index = 0;
        swap(last, 0);
    } else {
        btn_index = next;
        swap(next - 1, next);
    }
}

void change_Mission_Sprites::Back_button() {
    Game_Controller::Instance()->ref_soundController->_BtnSound();
    const int last = mission_Sprites.length() - 1;
    int back = btn_index - 1;
    if (back < 0) back = last;
    if (back == last)
        swap(0, last);
    else
        swap(back + 1, back);
    btn_index = back;
}

// Hide first, so a carousel of one panel ends with it shown.
void change_Mission_Sprites::swap(int hide, int show) {
    mission_Sprites[hide]->set_active(false);
    mission_Sprites[show]->set_active(true);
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
