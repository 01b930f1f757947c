#pragma once
// The pointer (mouse or finger) on the reference canvas. What lies topmost
// under it takes it: a Button, Slider or Scrollbar, or an Image that blocks
// the pointer. A hit on an Image or a child of a button goes to the nearest
// of those on it or its ancestors; a blocking Image with none of them above
// it (an open dialog's backdrop) keeps everything beneath from being pressed.
//
// A press is a click when the pointer goes up over the button it went down
// on; the button then clicks only if it is interactable and active. A press on
// a slider or scroll bar drags its value while the pointer is held.
#include <functional>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/layout.h"
#include "engine/scroll_bar.h"
#include "engine/slider.h"

namespace engine {

class World;

struct PointerTarget {
    Button* button = nullptr;
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    Rect rect;  // of the object holding what was found
    const Object* blocker = nullptr;  // the blocking image that took the pointer instead
};

PointerTarget pointer_target(const Layout& layout, float x, float y);

class PointerRouter {
public:
    // Told of every click that a button took, before its bindings run.
    void set_click_listener(std::function<void(Button&)> listener) { listener_ = std::move(listener); }

    // What the press landed on.
    PointerTarget down(World& world, float x, float y);
    void move(World& world, float x, float y);
    // The button that clicked, if one did (held weakly: its click may remove it).
    Ref<Button> up(World& world, float x, float y);
    bool held() const { return held_; }
    // Held on a slider or scroll bar, which follows the pointer.
    bool dragging() const { return slider_ || scrollbar_; }

private:
    void drag(float x, float y);
    std::function<void(Button&)> listener_;
    Ref<Button> pressed_;
    Ref<Slider> slider_;
    Ref<Scrollbar> scrollbar_;
    Rect drag_rect_;
    bool held_ = false;
};

}  // namespace engine
