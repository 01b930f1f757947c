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
//
// Inside a ScrollArea (anywhere in it but on a slider or scroll bar of its
// own) the press also holds the area: once the pointer travels beyond
// `click_slop` from where it went down it swipes the area's bar, and a press
// that began on a button there no longer clicks (swiping over a list of
// levels must not open one). Within the slop it is a click as anywhere else.
#include <functional>

#include "engine/ui/button.h"
#include "engine/core/handle.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"

namespace engine {

class World;

// How far a press on a button in a scroll area may travel and still click, in reference pixels.
inline constexpr float click_slop = 12;

struct PointerTarget {
    Button* button = nullptr;
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    Rect rect;  // of the object holding what was found
    ScrollArea* area = nullptr;  // the nearest scroll area holding it, beside a button or alone
    Rect area_rect;
    const Object* blocker = nullptr;  // the blocking image that took the pointer instead
    // Nothing takes the pointer there.
    bool empty() const { return !button && !slider && !scrollbar && !area && !blocker; }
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
    // Held on a slider or scroll bar, which follows the pointer, or swiping a scroll area.
    bool dragging() const { return slider_ || scrollbar_ || swiping_; }
    // Held in a scroll area: the press may still turn into a swipe.
    bool in_area() const { return held_ && area_; }

private:
    void drag(float x, float y);
    void hold(Button* button);
    void swipe(float x, float y);
    bool beyond_slop(float x, float y) const;
    std::function<void(Button&)> listener_;
    Ref<Button> pressed_;
    Ref<Slider> slider_;
    Ref<Scrollbar> scrollbar_;
    Rect drag_rect_;
    Ref<ScrollArea> area_;
    Rect area_rect_;
    float down_x_ = 0, down_y_ = 0;
    float area_from_ = 0;  // the area's bar value when the pointer went down
    bool swiping_ = false;
    bool held_ = false;
};

}  // namespace engine
