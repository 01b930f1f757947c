/*
 * Routes SDL's key, text and composition events to the one field held in field_, and runs SDL's
 * text input only while a field is held. focus() ends the previous edit before starting another,
 * and edits report through changed() to the listener.
 */
#include "app/window/text_entry.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"

namespace app {

TextEntry::TextEntry() { SDL_StopTextInput(); }

void TextEntry::focus(engine::InputField& field, const SDL_Rect& where) {
    // A second click on the same field must not end its edit and start a new one.
    if (field_.get() == &field) return;
    leave();
    if (!field.begin_edit()) return;
    field_ = &field;
    SDL_SetTextInputRect(&where);
    SDL_StartTextInput();
}

void TextEntry::leave(bool keep) {
    // A removed field is still set but yields null: nothing to end, yet text input must stop.
    if (!field_.is_set()) return;
    if (engine::InputField* field = field_.get()) {
        const engine::Text* label = field->label();
        const std::string before = label ? label->text : std::string();
        field->end_edit(keep);
        // Must precede clearing field_, which changed() reads. Undoing "ab" back to "a" is
        // reported too.
        changed(label && label->text != before);
    }
    field_ = nullptr;
    SDL_StopTextInput();
}

void TextEntry::follow() {
    const engine::InputField* field = field_.get();
    if (field_.is_set() && (!field || !field->interactable || !field->is_active_and_enabled())) leave();
}

TextEntry::Key TextEntry::key_down(const SDL_KeyboardEvent& k) {
    engine::InputField* field = field_.get();
    if (!field) return {};
    const SDL_Keycode sym = k.keysym.sym;
    if (sym == SDLK_TAB) {  // on to the ring
        leave();
        return {};
    }
    // Taken but not acted on, so Enter here doesn't leave the field. Tab, tested earlier, still
    // does.
    if (!field->composition().empty()) return {true};  // the input method's key
    using engine::EditKey;
    const auto edit = [&](EditKey key) { changed(field->key(key)); };
    const bool command = k.keysym.mod & (KMOD_CTRL | KMOD_GUI);
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: {
            // A held Enter is taken but accepts nothing.
            if (k.repeat) break;
            engine::Button* accept = field->accept.get();
            leave();
            return {true, accept};
        }
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: leave(false); break;
        case SDLK_BACKSPACE: edit(EditKey::backspace); break;
        case SDLK_DELETE: edit(EditKey::delete_forward); break;
        case SDLK_LEFT: edit(EditKey::left); break;
        case SDLK_RIGHT: edit(EditKey::right); break;
        case SDLK_HOME: edit(EditKey::home); break;
        case SDLK_END: edit(EditKey::end); break;
        case SDLK_v:
        case SDLK_INSERT:
            // A plain v is taken too; its letter arrives through text_input().
            if (sym == SDLK_v ? command : (k.keysym.mod & KMOD_SHIFT) != 0) {
                if (char* clipboard = SDL_GetClipboardText()) {
                    changed(field->paste(clipboard));
                    SDL_free(clipboard);
                }
            }
            break;
        default: break;
    }
    return {true};
}

void TextEntry::text_input(const char* text) {
    if (engine::InputField* field = field_.get()) changed(field->type(text));
}

void TextEntry::text_editing(const char* text, int start) {
    // A negative start, cast unclamped, would become a huge offset; -1 becomes 0.
    if (engine::InputField* field = field_.get()) field->compose(text, std::size_t(std::max(start, 0)));
}

void TextEntry::changed(bool did) {
    const engine::InputField* field = field_.get();
    const engine::Text* label = field ? field->label() : nullptr;
    if (did && label && listener_) listener_(*label);
}

}  // namespace app
