/*
 * Turns laid-out objects into Painter calls. draw_layout visits the items in layout order, and
 * draw_object checks each one's enabled components in a fixed order, so within an object the image
 * or plate lies under the label, and text under a slider or scroll bar. Nothing is kept between
 * calls: the picture depends on the components as they stand. The focus ring is a separate call,
 * which should come after the layout if it is to lie on top.
 */
#include "engine/view/render.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"

namespace engine {

namespace {

// A name label grows with its button and shrinks to fit its width (DejaVu
// Sans takes up to about 0.7 of its size per letter).
int label_size(const std::string& name, const Rect& r) {
    const float by_height = r.h * 0.4f;
    // An empty name counts as one letter to avoid dividing by zero. For a five-letter name on a
    // 180 by 50 button, height allows 20 and width 50, so the size is 20.
    const float by_width = r.w / (0.72f * float(std::max<std::size_t>(name.size(), 1)));
    return std::clamp(int(std::min(by_height, by_width)), 12, 36);
}
constexpr float handle_thickness = 14;

// Looks at the object and its direct children only. Unlike the drawing code it asks
// find_component, not enabled_component, and it ignores whether the text is empty.
bool has_own_label(const Object& o) {
    if (o.find_component<Text>()) return true;
    for (const Object* child : o.children())
        if (child->find_component<Text>()) return true;
    return false;
}

// A disabled Button doesn't count, so it dims nothing.
bool is_dimmed_button(const Object& o) {
    const Button* button = o.enabled_component<Button>();
    return button && !button->interactable;
}

// A button's own label dims with it, as its name label does.
bool on_dimmed_button(const Object& o) {
    // Looks one level up, matching how far down has_own_label looks for a button's label.
    return is_dimmed_button(o) || (o.parent() && is_dimmed_button(*o.parent()));
}

// The weights add up to 1, so white gives 1 and the 0.6 limit in draw_name_label is a share of
// white.
float luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// A button's name as its label: dark on a light flat colour, else light with a shadow.
void draw_name_label(const Object& o, const Rect& r, bool dim, Painter& painter) {
    const Image* image = o.enabled_component<Image>();
    const int size = label_size(o.name(), r);
    if (image && image->sprite.empty() && luminance(image->color) > 0.6f) {
        painter.text(o.name(), r, {size, TextAlignment::middle_center, palette::dark_label});
        return;
    }
    // The shadow goes first, two pixels right and down, so the label covers it.
    painter.text(o.name(), {r.x + 2, r.y + 2, r.w, r.h}, {size, TextAlignment::middle_center, palette::shadow});
    painter.text(o.name(), r, {size, TextAlignment::middle_center, dim ? dimmed(palette::label) : palette::label});
}

// The handle travels the track's length less its own, so it stays inside at both ends: on a track
// 214 wide, a 14 wide handle at 0.25 starts 50 from the left. On a track shorter than the handle,
// the handle shrinks to fit.
void draw_track(const Rect& r, float value, bool vertical, bool filled, Painter& painter) {
    painter.fill(r, palette::track);
    if (vertical) {
        const float h = std::min(handle_thickness, r.h);
        const float y = r.y + (r.h - h) * (1 - value);  // value 1 at the top
        if (filled) painter.fill({r.x, y, r.w, r.bottom() - y}, palette::track_fill);
        painter.fill({r.x, y, r.w, h}, palette::handle);
    } else {
        const float w = std::min(handle_thickness, r.w);
        const float x = r.x + (r.w - w) * value;
        if (filled) painter.fill({r.x, r.y, x - r.x, r.h}, palette::track_fill);
        painter.fill({x, r.y, w, r.h}, palette::handle);
    }
}

void draw_object(const Placed& p, Painter& painter) {
    const Object& o = *p.object;
    const Button* button = o.enabled_component<Button>();
    const bool dim = is_dimmed_button(o);
    if (const Image* image = o.enabled_component<Image>())
        draw_image(*image, p.rect, dim, painter);
    else if (button) {
        painter.fill(p.rect, dim ? dimmed(palette::plate) : palette::plate);
        painter.outline(p.rect, dim ? dimmed(palette::plate_edge) : palette::plate_edge);
    }
    if (button && !has_own_label(o)) draw_name_label(o, p.rect, dim, painter);
    if (const Text* text = o.enabled_component<Text>(); text && !text->text.empty() && text->color.a > 0)
        painter.text(text->text, p.rect,
                     {text->font_size.value, text->alignment, on_dimmed_button(o) ? dimmed(text->color) : text->color});
    if (const Slider* slider = o.enabled_component<Slider>())
        draw_track(p.rect, slider->value(), false, true, painter);
    // A square scroll bar counts as horizontal, since height must exceed width.
    if (const Scrollbar* bar = o.enabled_component<Scrollbar>())
        draw_track(p.rect, bar->value(), p.rect.h > p.rect.w, false, painter);
}

}  // namespace

void draw_image(const Image& image, const Rect& r, bool dim, Painter& painter) {
    const float fill = image.fill_amount();
    if (fill <= 0 || image.color.a <= 0) return;
    Rect area = r, source{0, 0, 1, 1};
    if (fill < 1) {
        if (image.fill_method == FillMethod::horizontal) {
            area.w *= fill;
            source.w = fill;
        } else {
            // The top must move before the height is scaled, as it needs the full height. At fill
            // 0.25 a rectangle 80 high moves down 60 and keeps 20, showing the picture's lowest
            // quarter, so it is cut rather than squeezed.
            area.y += area.h * (1 - fill);
            area.h *= fill;
            source.y = 1 - fill;
            source.h = fill;
        }
    }
    const Color tint = dim ? dimmed(image.color) : image.color;
    if (image.sprite.empty())
        painter.fill(area, tint);
    else
        painter.picture(image.sprite, area, source, tint);
}

// Alpha is kept, so a dimmed colour gets darker but no more transparent.
Color dimmed(const Color& c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a}; }

void draw_layout(const Layout& layout, Painter& painter) {
    for (const Placed& p : layout.items()) draw_object(p, painter);
}

void draw_focus_ring(const KeyFocus& focus, const std::vector<Pressable>& pressable, Painter& painter) {
    const Pressable* at = focus.find(pressable);
    // No ring when the focus matches none of the pressable items.
    if (!at) return;
    const Rect& r = at->rect;
    const float w = focus_ring_width, gap = focus_ring_gap;
    const Rect outer{r.x - gap - w, r.y - gap - w, r.w + 2 * (gap + w), r.h + 2 * (gap + w)};
    painter.fill({outer.x, outer.y, outer.w, w}, focus_ring_color);
    painter.fill({outer.x, outer.bottom() - w, outer.w, w}, focus_ring_color);
    // The sides stop short of the top and bottom strips, so no corner is painted twice, which
    // would show with a translucent colour.
    painter.fill({outer.x, outer.y + w, w, outer.h - 2 * w}, focus_ring_color);
    painter.fill({outer.right() - w, outer.y + w, w, outer.h - 2 * w}, focus_ring_color);
}

}  // namespace engine
