#pragma once
// Where a UI object sits on the 1280x720 reference canvas, relative to its
// parent's rectangle. Coordinates grow right and down from the top left.
//
//   anchors  [x, y] or [min_x, min_y, max_x, max_y], each 0..1 of the parent,
//            min <= max; where min and max meet on an axis the object has a
//            fixed `size` there, where they differ it stretches over the span
//            less `margin`
//   pivot    [x, y], 0..1 of the object itself: the point placed at the anchor
//   position [x, y], offset of the pivot from the anchor point, reference pixels
//   size     [w, h] >= 0, used on axes where the anchor is a point
//   margin   [left, top, right, bottom] >= 0, used on stretched axes
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

inline constexpr float canvas_width = 1280;
inline constexpr float canvas_height = 720;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

inline Rect canvas_rect() { return {0, 0, canvas_width, canvas_height}; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Vec2&) const = default;
};

struct Anchors {
    Vec2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
    constexpr bool operator==(const Anchors&) const = default;
};

// Two fractions of 0..1 (a pivot).
struct Fraction2 {
    Vec2 value{0.5f, 0.5f};
};
// Two finite numbers (a position).
struct Offset2 {
    Vec2 value;
};
// Two sizes, not negative.
struct Size2 {
    Vec2 value{100, 100};
};
struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class RectTransform : public Component {
public:
    Anchors anchors;
    Fraction2 pivot;
    Offset2 position;
    Size2 size;
    Margins margin;

    // This object's rectangle inside `parent`.
    Rect place(const Rect& parent) const;
    static void describe(TypeBuilder<RectTransform>& t);
};

#define DUSKLINE_LAYOUT_CODEC(T)                                        \
    template <>                                                         \
    struct Codec<T> {                                                   \
        static std::string name();                                      \
        static bool decode(const Node& n, DecodeContext& c, void* out); \
        static Arg read(const void* f);                                 \
    };
DUSKLINE_LAYOUT_CODEC(Anchors)
DUSKLINE_LAYOUT_CODEC(Fraction2)
DUSKLINE_LAYOUT_CODEC(Offset2)
DUSKLINE_LAYOUT_CODEC(Size2)
DUSKLINE_LAYOUT_CODEC(Margins)
#undef DUSKLINE_LAYOUT_CODEC

}  // namespace engine
