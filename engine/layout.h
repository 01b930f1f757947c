#pragma once
// Where every object of the active hierarchy sits on the reference canvas,
// in drawing order (parents before children, siblings in file order, the
// current scene's roots before those that survive loads).
//
// An object with a RectTransform is placed by it. One without:
//  - a container (no Image, Text, Button, Slider or Scrollbar on it) fills
//    its parent;
//  - a widget takes the next cell of its parent's flow: cells of 240x64
//    reference pixels, 16 apart and 16 inside the parent, left to right and
//    then top to bottom. Screens get usable before they get a layout.
// An Image set to its native size takes its picture's pixel size, about its pivot.
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"

namespace engine {

class World;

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
    void place(Object& object, const Rect& parent, std::int32_t parent_index, int* flow_slot);
    std::vector<Placed> items_;
    const World* world_ = nullptr;
};

}  // namespace engine
