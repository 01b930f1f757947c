/*
 * Turns a press on the mode menu into a mode, a label and a number, then publishes that number to
 * Game_Controller. The work runs in a routine started by ButtonClicked: the named action calls
 * choose(), and after_dispatch() then reads temp_mode to update the controller and the button
 * sprites. Day is 1, night 2 and multiplayer 3. Day and night are also saved under "ModeType".
 */
#include "game/progression/Mode_Selection.h"

#include "engine/core/object.h"
#include "game/core/ActionHandler.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/PrefsStore.h"
#include "game/progression/SceneBits.h"

namespace {
// Screen numbers for setUIScreen: the day and night level grids that "Next" leads to.
constexpr int kDayGrid = 2;
constexpr int kNightGrid = 7;
}  // namespace

void Mode_Selection::ButtonClicked(std::string name) {
    using M = Mode_Selection;
    // Static because the routine's lambda uses the table, possibly after this call has returned.
    // "Next" opens screen 2 when temp_mode is 1 and screen 7 otherwise. "Multi" sets 3 but also
    // turns the Next button off, and it leaves the saved "ModeType" as it was.
    static const ButtonRoutine::Actions<M> actions = {
        {"Career",
         [](M& m) {
             m.choose(Mode_type::Day, 1, "Selected Mode:       Day", true);
             PrefsStore::SetString("ModeType", "Day");
         }},
        {"Free",
         [](M& m) {
             m.choose(Mode_type::Night, 2, "Selected Mode:       Night", true);
             PrefsStore::SetString("ModeType", "Night");
         }},
        {"Multi", [](M& m) { m.choose(Mode_type::multi, 3, "Selected Mode: Multiplayer Is Coming Soon...", false); }},
        {"Next", [](M& m) { ActionHandler::setUIScreen(m.temp_mode == 1 ? kDayGrid : kNightGrid); }},
    };
    // A blocked press ends here: no action runs and after_dispatch() is not reached.
    if (ButtonRoutine::blocked(ButtonRoutine::Start::unless_store_popup)) return;
    // The lambda holds `this`, so the component has to stay alive while the routine runs.
    start_routine(ButtonRoutine::by_name(ButtonRoutine::Click::always, std::move(name), [this](const std::string& n) {
        ButtonRoutine::run_action(*this, actions, n);
        // Must follow the action, since it reads the temp_mode that choose() may just have set.
        after_dispatch();
    }));
}

void Mode_Selection::choose(Mode_type mode, int temp, const char* label, bool canGoOn) {
    ref_mode_type = mode;
    ref_selected_Mode->text = label;
    temp_mode = temp;
    SceneBits::set_interactable(*ref_Next_button, canGoOn);
}

// Whatever was pressed, the registry learns the mode and the day/night buttons show it.
void Mode_Selection::after_dispatch() {
    Game_Controller::Instance()->selected_mode = temp_mode;
    // Mode 3 matches neither branch. Pressing "Multi" after "Free" therefore publishes 3 while the
    // night button keeps its pressed sprite.
    if (temp_mode == 1) {
        set_look(1, ref_mode_pressed_sprite);
        set_look(2, ref_mode_normal_sprite);
    } else if (temp_mode == 2) {
        set_look(2, ref_mode_pressed_sprite);
        set_look(1, ref_mode_normal_sprite);
    }
}

// Entry 1 is the day button and entry 2 the night button, so the array needs at least three
// elements. The sprite belongs to the button's first child, not to the button itself.
void Mode_Selection::set_look(int entry, const engine::Sprite& sprite) {
    SceneBits::first_child_image(*ref_Mode_Buttons[entry]).sprite = sprite;
}

void Mode_Selection::awake() { Game_Controller::Instance()->ref_Mode_Selection = this; }

void Mode_Selection::on_enable() { Game_Controller::Instance()->Current_Screen = 2; }

void Mode_Selection::start() {
    // Every visit to the menu starts in day mode.
    ButtonClicked("Career");
    set_look(1, ref_mode_normal_sprite);
    set_look(2, ref_mode_normal_sprite);
}

namespace {
using Mode_type = Mode_Selection::Mode_type;
// Ties each enumerator to its text name, so the strings stay the same if an enumerator is renamed.
const engine::EnumRegistration<Mode_type> mode_type_registration("Mode_type", {{"Day", Mode_type::Day},
                                                                               {"infinite", Mode_type::infinite},
                                                                               {"timer", Mode_type::timer},
                                                                               {"Night", Mode_type::Night},
                                                                               {"multi", Mode_type::multi}});
// This lambda is outside the class, so the members it lists have to be public.
const engine::Registration<Mode_Selection> registration("Mode_Selection", [](auto& t) {
    t.field("ref_mode_type", &Mode_Selection::ref_mode_type)
        .field("ref_Mode_Buttons", &Mode_Selection::ref_Mode_Buttons)
        .field("ref_mode_pressed_sprite", &Mode_Selection::ref_mode_pressed_sprite)
        .field("ref_mode_normal_sprite", &Mode_Selection::ref_mode_normal_sprite)
        .field("ref_selected_Mode", &Mode_Selection::ref_selected_Mode)
        .field("temp_mode", &Mode_Selection::temp_mode)
        .field("prev", &Mode_Selection::prev)
        .field("next", &Mode_Selection::next)
        .field("ref_Next_button", &Mode_Selection::ref_Next_button)
        .op("ButtonClicked", &Mode_Selection::ButtonClicked);
});
}  // namespace
