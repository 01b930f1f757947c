/*
 * Holds the run's input type and autoplay flag as statics, and passes touch presses on to the
 * HeroControl components of the world. The heroes are looked up anew at each press, so one that
 * spawned late is still reached, and a press with no active hero is dropped. The two statics can
 * be changed through the registered ops or through the test settings at the end.
 */
#include "platform/fighting/InputManager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/test_setting.h"
#include "engine/core/world.h"
#include "platform/fighting/HeroControl.h"

namespace platform {

void InputManager::SetInputType(int type) {
    // A refused number leaves the current type in place.
    if (type != keyboard && type != joypad && type != touch) {
        engine::log_warning("input type " + std::to_string(type) + " is none of keyboard 0, joypad 5, touch 10");
        return;
    }
    inputType = type;
}

void InputManager::TouchMove(std::string direction) {
    for (HeroControl* hero : world().find_components<HeroControl>())
        if (hero->is_active_and_enabled()) hero->TouchMove(direction);
}

void InputManager::TouchAttack() {
    for (HeroControl* hero : world().find_components<HeroControl>())
        if (hero->is_active_and_enabled()) hero->TouchAttack();
}

void InputManager::describe(engine::TypeBuilder<InputManager>& t) {
    t.static_field("inputType", &InputManager::inputType, static_cast<int>(keyboard))
        .static_field("autoplay", &InputManager::autoplay, false)
        .op("SetInputType", &InputManager::SetInputType)
        .op("SetAutoplay", &InputManager::SetAutoplay)
        .op("TouchMove", &InputManager::TouchMove)
        .op("TouchAttack", &InputManager::TouchAttack);
}

namespace {
const engine::Registration<InputManager> registration("InputManager", &InputManager::describe);

// For scripts: `set autoplay on|off`, `set input keyboard|joypad|touch`.
const engine::TestSettingRegistration autoplay_setting("autoplay", [](engine::World&, std::string_view value) {
    // Any word but "on" switches autoplay off.
    InputManager::autoplay = value == "on";
});
const engine::TestSettingRegistration input_setting("input", [](engine::World&, std::string_view value) {
    // An unknown word selects keyboard, whereas SetInputType keeps the current type.
    InputManager::inputType = value == "touch"    ? InputManager::touch
                              : value == "joypad" ? InputManager::joypad
                                                  : InputManager::keyboard;
});
}  // namespace

}  // namespace platform
