#pragma once
// The fighting template's input manager: reports the input type (keyboard 0,
// joypad 5, touch screen 10) and whether the QA bot plays the hero. Both are
// settings of the run, so they hold across scene loads; a new run starts from
// keyboard and no bot.
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace platform {

class InputManager : public engine::Component {
public:
    enum InputType { keyboard = 0, joypad = 5, touch = 10 };

    static inline int inputType = keyboard;
    static inline bool autoplay = false;

    int GetInputType() const { return inputType; }
    // For scripts and QA menus.
    void SetInputType(int type);
    void SetAutoplay(bool on) { autoplay = on; }
    // The on-screen touch controls: they sit in the scene, the hero is spawned
    // later, so their presses go through here to whatever hero is playing.
    void TouchMove(std::string direction);
    void TouchAttack();

    static void describe(engine::TypeBuilder<InputManager>& t);
};

}  // namespace platform
