#pragma once
// A one-line input field: a button that, pressed, takes the keyboard. Being a
// button, the pointer and the keyboard's focus ring reach it as any other;
// the front end that has a keyboard (the window) begins an edit on its click
// and feeds it typed text, an input method's composition and the editing keys
// (engine/ui/text_input.h). The headless runner sets its text instead.
//
// Its text is the Text on its object, else on its first child with one (as a
// button's label); the field edits that Text in place, so whatever reads the
// label reads what was typed. `accept` is the button Enter presses.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "engine/ui/text_label.h"

namespace engine {

class InputField : public Button {
public:
    Ref<Button> accept;  // optional

    Text* label() const;
    // The field that shows `text`'s label, when one does.
    static const InputField* showing(const Object& text);

    bool editing() const { return editing_; }
    // From the caret at the end; false (a configuration error) without a label.
    bool begin_edit();
    // Keeps the text, or puts back what it was when the edit began.
    void end_edit(bool keep);

    // Each is true when the label's text changed.
    bool type(std::string_view text);
    bool paste(std::string_view clipboard);
    bool key(EditKey key);
    // An input method's text not yet committed, shown at the caret; `caret` in code points of it.
    void compose(std::string text, std::size_t caret);
    const std::string& composition() const { return composition_; }
    std::size_t composition_caret() const { return composition_caret_; }  // bytes into it
    // Bytes of the label's text before the caret.
    std::size_t caret() const;

    static void describe(TypeBuilder<InputField>& t);

private:
    template <class Fn>
    bool edit(Fn&& fn);
    bool editing_ = false;
    std::size_t caret_ = 0;
    std::string before_;
    std::string composition_;
    std::size_t composition_caret_ = 0;
};

}  // namespace engine
