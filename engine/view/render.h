#pragma once
// Drawing, without knowing how: the engine walks the layout and tells a
// Painter what to put where, in reference pixels of the 1280x720 canvas; a
// front end implements the Painter (the window's over SDL, a test's recorder).
//
// What each object draws, parents first:
//  - an Image: its picture tinted by its colour, or without a picture a flat
//    rectangle of its colour; a fill amount below 1 cuts it from the left
//    (horizontal) or from the bottom (vertical); turned as its layout says
//    (plates and text stay upright); a picture tinted black shows as a dark
//    silhouette of itself (an item not owned), a flat black stays black;
//  - a Button without an Image: a plain plate; a Button with neither its own
//    Text nor a child's: its object's name as the label (dark on a light flat
//    colour, else light with a shadow); one not interactable (or inert) is drawn dimmed,
//    one the pointer holds down darker;
//  - a Text: its lines in its rectangle, with its size, alignment and colour
//    (an input field's on one line, with its caret while edited: field_view.h);
//  - a Slider: a track filled up to its value and a handle; a Scrollbar: a
//    track and a handle at its value (vertical when taller than wide).
#include <span>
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
    // `source` is the part of the picture to show, in fractions of its size;
    // `degrees` turns it clockwise about the centre of `area`.
    virtual void picture(const Sprite& sprite, const Rect& area, const Rect& source, const Color& tint,
                         float degrees) = 0;
    // A convex shape of one colour, its corners in order around it.
    virtual void polygon(std::span<const Vec2> corners, const Color& color) = 0;
    virtual void text(const std::string& text, const Rect& area, const TextStyle& style) = 0;
    // How wide the text is on one line, in reference pixels; a painter without a font guesses.
    virtual float text_width(const std::string& text, int size);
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
inline constexpr Color held{0, 0, 0, 0.35f};  // laid over a button the pointer holds
inline constexpr Color silhouette{0.3f, 0.31f, 0.36f, 1};  // a picture tinted black is drawn in this
}  // namespace palette

// A dimmed colour, as a button that is not interactable shows.
Color dimmed(const Color& c);

void draw_layout(const Layout& layout, Painter& painter);
// A button with no Text of its own shows its object's name, at this size in `r`.
bool shows_name_label(const Object& o);
int name_label_size(const std::string& name, const Rect& r);
// One image in `area`: its picture or flat colour, cut by its fill amount,
// turned clockwise by `degrees` about the centre of `area`.
void draw_image(const Image& image, const Rect& area, bool dim, float degrees, Painter& painter);
// The corners of `r` turned clockwise by `degrees` about its centre.
std::vector<Vec2> turned_corners(const Rect& r, float degrees);
// The ring around the focused button, when it is pressable.
void draw_focus_ring(const KeyFocus& focus, const std::vector<Pressable>& pressable, Painter& painter);

}  // namespace engine
