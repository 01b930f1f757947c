#pragma once
// The keyboard while an input field has it (engine/ui/input_field.h). A click
// on a field gives it the keyboard; SDL's text input then runs, so typed text
// arrives composed by the system (accents, dead keys, an input method's
// candidates) and a touch device shows its on-screen keyboard, which goes
// away with the field. While a field has the keyboard it takes every key but
// Tab: Backspace, Delete, Left, Right, Home and End edit by code point,
// Ctrl+V (or Shift+Insert) pastes the clipboard's first line, Enter leaves it
// and presses its accept button, Escape (the back key) leaves it as it was.
// Keys an input method is composing with are its own. The field lets go when
// the pointer goes down elsewhere, Tab moves the ring on, or it is hidden,
// removed or made not interactable.
#include <SDL.h>

#include <functional>

#include "engine/core/handle.h"
#include "engine/ui/input_field.h"

namespace app {

class TextEntry {
public:
    // Stops the text input SDL starts with, until a field wants it.
    TextEntry();
    TextEntry(const TextEntry&) = delete;
    TextEntry& operator=(const TextEntry&) = delete;

    // Told of every change of a field's text, after it is made.
    void set_change_listener(std::function<void(const engine::Text&)> listener) { listener_ = std::move(listener); }

    engine::InputField* field() const { return field_.get(); }
    // `where`: the field in window pixels, for an input method's candidate list.
    void focus(engine::InputField& field, const SDL_Rect& where);
    // Keeps the text, or puts back what it was when the field took the keyboard.
    void leave(bool keep = true);
    // Once a frame: lets go of a field that can no longer be typed into.
    void follow();

    struct Key {
        bool taken = false;                // the key is the field's (its up too)
        engine::Button* press = nullptr;  // the button to press now (Enter)
    };
    Key key_down(const SDL_KeyboardEvent& k);
    void text_input(const char* text);
    void text_editing(const char* text, int start);

private:
    void changed(bool did);
    std::function<void(const engine::Text&)> listener_;
    engine::Ref<engine::InputField> field_;
};

}  // namespace app
