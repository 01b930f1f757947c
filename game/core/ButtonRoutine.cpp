/*
 * Decides whether a press is heard or ignored, and supplies the coroutines that put the wait
 * between the click and the action.
 */
#include "game/core/ButtonRoutine.h"

#include "game/audio/Sound_Controller.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/Constants.h"

namespace ButtonRoutine {

void click(Click rule, std::string_view name) {
    switch (rule) {
        case Click::never: return;
        case Click::except_exit:
            if (name == "Exit") return;
            break;
        case Click::if_sound_present:
            if (!Game_Controller::Instance()->ref_soundController) return;
            break;
        case Click::always: break;
    }
    Game_Controller::Instance()->ref_soundController->_BtnSound();
}

// Only the unless_store_popup rule looks at the popup flag; other screens accept presses
// regardless.
bool blocked(Start rule) { return rule == Start::unless_store_popup && Constants::isDialougeScreen; }

// The name and the callback are taken by value because the coroutine still needs them after the
// caller has returned.
engine::Routine by_name(Click rule, std::string name, std::function<void(const std::string&)> act) {
    click(rule, name);
    co_await engine::wait_seconds(wait);
    act(name);
}

engine::Routine by_index(Click rule, int index, std::function<void(int)> act) {
    click(rule);
    co_await engine::wait_seconds(wait);
    act(index);
}

}  // namespace ButtonRoutine
