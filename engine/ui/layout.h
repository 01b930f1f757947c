#pragma once
// Where every object of the UI (the active hierarchy under roots named
// "Canvas") sits on the reference canvas, in drawing order (parents before
// children, siblings in file order, the current scene's roots before those
// that survive loads).
//
// An object with a RectTransform is placed by it. One without (screens get
// usable before they get a layout, and nothing lands on top of another):
//  - a widget (an Image, Text, Button, Slider or Scrollbar on it) takes the
//    next cell of the flow it is in: cells of 240x64 reference pixels, 16
//    apart and 16 inside the flow's rectangle, left to right, then down;
//  - but a Text on a button or an image fills it, as its label;
//  - a container fills the flow's rectangle, and its children go on in the
//    same flow, so the widgets of sibling containers never overlap.
// Laid-out objects and widgets start a new flow in their own rectangle; a
// GridLayout on an object sets the cells of the flow of its children.
// An Image set to its native size takes its picture's pixel size, about its pivot.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class World;

// Roots named "Canvas" are the UI; every other root is the world.
bool is_ui_root(const Object& root);

struct Placed {
    Object* object = nullptr;
    Rect rect;
    std::int32_t parent = -1;  // index of the parent's entry, -1 for a root
};

inline constexpr float flow_cell_width = 240;
inline constexpr float flow_cell_height = 64;
inline constexpr float flow_gap = 16;

class Layout {
public:
    // Valid until objects change; build a new one each frame.
    static Layout of(const World& world);

    const std::vector<Placed>& items() const { return items_; }
    // The entry of `object`, or null when it is not drawn (hidden, removed).
    const Placed* find(const Object* object) const;

private:
    struct Flow {
        Rect area;
        GridCells cells;
        int next = 0;
    };
    void place(Object& object, const Rect& parent, bool parent_is_widget, std::int32_t parent_index, Flow& flow);
    std::vector<Placed> items_;
    const World* world_ = nullptr;
};

}  // namespace engine
