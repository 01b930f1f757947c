/*
 * Edits the text of a label in place while an edit is open. begin_edit remembers the text and puts
 * the caret at its end, typing, pasting and keys all run through edit(), and end_edit keeps the
 * result or restores the remembered text. The label is looked up again at each step rather than
 * stored, so a label that has gone makes an edit return false.
 */
#include "engine/ui/input_field.h"

#include "engine/core/object.h"
#include "engine/core/operations.h"

namespace engine {

Text* InputField::label() const {
    if (Text* own = object().find_component<Text>()) return own;
    for (const Object* child : object().children())
        if (Text* text = child->find_component<Text>()) return text;
    return nullptr;
}

// Only the object itself and its direct parent are tried, since label() looks no deeper than
// children. The comparison with label() rules out a second Text child, which the field does not
// edit.
const InputField* InputField::showing(const Object& text) {
    const Text* shown = text.find_component<Text>();
    if (!shown) return nullptr;
    for (const Object* o : {&text, static_cast<const Object*>(text.parent())}) {
        const InputField* field = o ? o->enabled_component<InputField>() : nullptr;
        if (field && field->label() == shown) return field;
    }
    return nullptr;
}

bool InputField::begin_edit() {
    const Text* text = label();
    if (!text) {
        report_failure(ConfigError("an input field needs a Text on it or on a child", nullptr), this,
                               "begin_edit");
        return false;
    }
    // Set only once a label is known to exist; a failed begin leaves any earlier state as it was.
    editing_ = true;
    before_ = text->text;
    caret_ = text->text.size();
    composition_.clear();
    return true;
}

void InputField::end_edit(bool keep) {
    if (!editing_) return;
    editing_ = false;
    composition_.clear();
    if (Text* text = label(); text && !keep) text->text = before_;
}

// Runs one change on a LineEdit made from the label's text. The caret is stored even when the text
// is unchanged, so a key that only moves the caret returns false and still takes effect.
template <class Fn>
bool InputField::edit(Fn&& fn) {
    Text* text = label();
    if (!editing_ || !text) return false;
    LineEdit line(text->text, caret_, text_input_cap);
    const bool changed = fn(line);
    caret_ = line.caret;
    if (changed) text->text = std::move(line.text);
    return changed;
}

bool InputField::type(std::string_view typed) {
    composition_.clear();  // committed
    return edit([&](LineEdit& line) { return line.insert(typed); });
}

bool InputField::paste(std::string_view clipboard) {
    return edit([&](LineEdit& line) { return line.paste(clipboard); });
}

bool InputField::key(EditKey key) {
    return edit([&](LineEdit& line) { return line.key(key); });
}

void InputField::compose(std::string text, std::size_t caret) {
    if (!editing_) return;
    // The caret arrives in code points and is stored as a byte offset into the filtered text,
    // which is the string composition() returns.
    composition_ = typeable(text);
    composition_caret_ = code_point_offset(composition_, caret);
}

std::size_t InputField::caret() const {
    const Text* text = label();
    // Goes through a LineEdit because other code may have changed the label's text since caret_
    // was stored.
    return text ? LineEdit(text->text, caret_, text_input_cap).caret : 0;
}

void InputField::describe(TypeBuilder<InputField>& t) { t.base<Button>().field("accept", &InputField::accept); }

namespace {
const Registration<InputField> registration("InputField", &InputField::describe);
}
}  // namespace engine
