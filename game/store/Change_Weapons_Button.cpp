/*
 * Steps through a list of weapon buttons while btn_index remembers the current one. The next and
 * back handlers click and then step by one, whereas show_button jumps to a given index without a
 * click.
 */
#include "game/store/Change_Weapons_Button.h"

#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Carousel.h"

void Change_Weapons_Button::start() {
    btn_index = 0;
    // Needs at least one entry. The index is reset to 0 first, so the button switched on and
    // btn_index agree.
    weapons_Buttons[0]->set_active(true);
}

void Change_Weapons_Button::Next_button() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    btn_index = carousel_step(weapons_Buttons, btn_index, +1);
}

void Change_Weapons_Button::Back_button() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    btn_index = carousel_step(weapons_Buttons, btn_index, -1);
}

// The helper gets the old index as well as the requested one, and its result is stored so that
// later steps go on from there.
void Change_Weapons_Button::show_button(int index) { btn_index = carousel_show(weapons_Buttons, btn_index, index); }

void Change_Weapons_Button::describe(engine::TypeBuilder<Change_Weapons_Button>& t) {
    t.field("weapons_Buttons", &Change_Weapons_Button::weapons_Buttons)
        .field("btn_index", &Change_Weapons_Button::btn_index)
        .op("Next_button", &Change_Weapons_Button::Next_button)
        .op("Back_button", &Change_Weapons_Button::Back_button)
        .op("show_button", &Change_Weapons_Button::show_button);
}

namespace {
const engine::Registration<Change_Weapons_Button> registration("Change_Weapons_Button",
                                                               &Change_Weapons_Button::describe);
}  // namespace
