#pragma once
// Keyboard focus for a player without a pointer: a ring on one of the buttons
// that a pointer could press right now, moved by Tab and the arrow keys, and
// a point of that button where a press lands (the front end presses it there
// through its PointerRouter, so a key press is a click in every respect).
//
// "Could press right now" is the pointer's own rule (pointer_target): a button
// is pressable when it is interactable and active and a point of it, inside
// the canvas, routes to it — so buttons under an open dialog's backdrop, or
// covered by another widget, are not. The headless runner has no focus: it
// presses buttons by their paths.
#include <vector>

#include "engine/ui/button.h"
#include "engine/core/handle.h"
#include "engine/ui/layout.h"

namespace engine {

class World;

struct Pressable {
    Button* button = nullptr;
    Rect rect;
    float x = 0, y = 0;  // where a pointer reaches it
};

// Every pressable button, in reading order: rows from the top, left to right in a row.
std::vector<Pressable> pressable_buttons(const Layout& layout);

// A fighting level is playing: the hero (tagged "Player") is shown, time runs
// and no dialog covers the middle of the canvas. Its keys (arrows, Space)
// then move the hero instead of the ring.
bool hero_in_play(const World& world, const Layout& layout);

enum class FocusMove { next, previous, left, right, up, down };

inline constexpr Color focus_ring_color{1, 0.82f, 0.18f, 1};
inline constexpr float focus_ring_width = 4, focus_ring_gap = 2;  // outside the button

class KeyFocus {
public:
    // Tab order for next/previous (wrapping); an arrow goes to the nearest
    // button that way, or stays. With no focused button pressable, any move
    // starts at the first in reading order (previous: at the last).
    void move(const std::vector<Pressable>& pressable, FocusMove how);
    // The focused button's entry, or null when it is not pressable now (it
    // may be again once a transition ends, so the focus is kept).
    const Pressable* find(const std::vector<Pressable>& pressable) const;
    bool has_focus() const { return focused_.get() != nullptr; }
    void clear() { focused_ = nullptr; }

private:
    Ref<Button> focused_;
};

}  // namespace engine
