#include "platform/fighting/InputManager.h"

#include <string>

#include "engine/log.h"

namespace platform {

void InputManager::SetInputType(int type) {
    if (type != keyboard && type != joypad && type != touch) {
        engine::log_warning("input type " + std::to_string(type) + " is none of keyboard 0, joypad 5, touch 10");
        return;
    }
    inputType = type;
}

void InputManager::describe(engine::TypeBuilder<InputManager>& t) {
    t.static_field("inputType", &InputManager::inputType, static_cast<int>(keyboard))
        .static_field("autoplay", &InputManager::autoplay, false)
        .op("SetInputType", &InputManager::SetInputType)
        .op("SetAutoplay", &InputManager::SetAutoplay);
}

namespace {
const engine::Registration<InputManager> registration("InputManager", &InputManager::describe);
}  // namespace

}  // namespace platform
