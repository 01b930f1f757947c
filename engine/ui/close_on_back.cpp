/*
 * Finds the back key's button among the pressable ones; the component is a marker without fields.
 */
#include "engine/ui/close_on_back.h"

#include "engine/ui/focus.h"

namespace engine {

void CloseOnBack::describe(TypeBuilder<CloseOnBack>&) {}

Button* back_key_button(const Layout& layout) {
    Button* found = nullptr;
    const Object* drawn_last = nullptr;
    for (const Pressable& p : pressable_buttons(layout)) {
        const Object& o = p.button->object();
        if (!o.enabled_component<CloseOnBack>()) continue;
        const Placed* placed = layout.find(&o);
        // The list comes in reading order, so draw order is taken from the addresses of the
        // layout's entries: the higher was drawn later.
        if (!drawn_last || placed > layout.find(drawn_last)) {
            found = p.button;
            drawn_last = &o;
        }
    }
    return found;
}

namespace {
const Registration<CloseOnBack> registration("CloseOnBack", &CloseOnBack::describe);
}
}  // namespace engine
