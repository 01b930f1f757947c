#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {

// One click binding of a button: an operation of a component on a target.
struct ClickBinding {
    ObjectRef target;
    const TypeInfo* component = nullptr;
    const OpInfo* operation = nullptr;
    Arg argument;
};

template <>
struct Codec<ClickBinding> {
    static std::string name() { return "click binding"; }
    static bool decode(const Node& n, DecodeContext& c, void* out);
    static Arg read(const void* f);
};

// A button widget. A click runs its bindings in order, if it is interactable
// and its object is active in the hierarchy.
class Button : public Component {
public:
    bool interactable = true;
    // Pressable, but its press does nothing for now (a link to a service the game
    // lacks): drawn faded, as one not interactable, so the player can tell.
    bool inert = false;
    Array<ClickBinding> on_click;

    // False when the click was not taken (hidden, not interactable).
    bool click();
    // Held down by the pointer now (it draws darker until let go).
    bool held() const { return held_; }
    void set_held(bool held) { held_ = held; }
    void add_binding(Component& target, std::string_view operation, Arg argument = {});
    static void describe(TypeBuilder<Button>& t);

private:
    bool held_ = false;
};

}  // namespace engine
