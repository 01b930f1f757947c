#pragma once
// Drawing, without knowing how: the engine walks the layout and tells a
// Painter what to put where, in reference pixels of the 1280x720 canvas; a
// front end implements the Painter (the window's over SDL, a test's recorder).
//
// What each object draws, parents first:
//  - an Image: its picture tinted by its colour, or without a picture a flat
//    rectangle of its colour; a fill amount below 1 cuts it from the left
//    (horizontal) or from the bottom (vertical);
//  - a Button without an Image: a plain plate; a Button with neither its own
//    Text nor a child's: its object's name as the label (dark on a light flat
//    colour, else light with a shadow); one not interactable is drawn dimmed;
//  - a Text: its lines in its rectangle, with its size, alignment and colour;
//  - a Slider: a track filled up to its value and a handle; a Scrollbar: a
//    track and a handle at its value (vertical when taller than wide).
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/layout.h"
#include "engine/core/math.h"
#include "engine/ui/text_label.h"

namespace engine {

class Image;
class KeyFocus;
struct Pressable;

struct TextStyle {
    int size = 28;
    TextAlignment alignment = TextAlignment::middle_center;
    Color color;
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fill(const Rect& area, const Color& color) = 0;
    virtual void outline(const Rect& area, const Color& color) = 0;
    // `source` is the part of the picture to show, in fractions of its size.
    virtual void picture(const Sprite& sprite, const Rect& area, const Rect& source, const Color& tint) = 0;
    virtual void text(const std::string& text, const Rect& area, const TextStyle& style) = 0;
};

// Colours of what the engine draws itself.
namespace palette {
inline constexpr Color plate{0.22f, 0.26f, 0.34f, 1};
inline constexpr Color plate_edge{0.62f, 0.68f, 0.78f, 1};
inline constexpr Color track{0.12f, 0.13f, 0.16f, 1};
inline constexpr Color track_fill{0.30f, 0.62f, 0.92f, 1};
inline constexpr Color handle{0.92f, 0.93f, 0.95f, 1};
inline constexpr Color label{1, 1, 1, 1};
inline constexpr Color dark_label{0.08f, 0.09f, 0.12f, 1};
inline constexpr Color shadow{0, 0, 0, 0.6f};
}  // namespace palette

// A dimmed colour, as a button that is not interactable shows.
Color dimmed(const Color& c);

void draw_layout(const Layout& layout, Painter& painter);
// One image in `area`: its picture or flat colour, cut by its fill amount.
void draw_image(const Image& image, const Rect& area, bool dim, Painter& painter);
// The ring around the focused button, when it is pressable.
void draw_focus_ring(const KeyFocus& focus, const std::vector<Pressable>& pressable, Painter& painter);

}  // namespace engine
