#include "game/store/Change_Weapons_Button.h"

#include "engine/object.h"
#include "game/core/ButtonRoutine.h"

void Change_Weapons_Button::start() {
    btn_index = 0;
    weapons_Buttons[0]->set_active(true);
}

// Hides first, so a carousel of one keeps its button shown.
void Change_Weapons_Button::show_only(int shown, int hidden) {
    weapons_Buttons[static_cast<std::size_t>(hidden)]->set_active(false);
    weapons_Buttons[static_cast<std::size_t>(shown)]->set_active(true);
}

void Change_Weapons_Button::Next_button() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    const int last = weapons_Buttons.length() - 1;
    const int from = btn_index;
    btn_index = from >= last ? 0 : from + 1;
    show_only(btn_index, from);
}

void Change_Weapons_Button::Back_button() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    const int last = weapons_Buttons.length() - 1;
    const int from = btn_index;
    btn_index = from <= 0 ? last : from - 1;
    show_only(btn_index, from);
}

void Change_Weapons_Button::describe(engine::TypeBuilder<Change_Weapons_Button>& t) {
    t.field("weapons_Buttons", &Change_Weapons_Button::weapons_Buttons)
        .field("btn_index", &Change_Weapons_Button::btn_index)
        .op("Next_button", &Change_Weapons_Button::Next_button)
        .op("Back_button", &Change_Weapons_Button::Back_button);
}

namespace {
const engine::Registration<Change_Weapons_Button> registration("Change_Weapons_Button",
                                                               &Change_Weapons_Button::describe);
}  // namespace
