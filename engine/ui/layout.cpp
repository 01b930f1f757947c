#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/scene/picture_size.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"

namespace engine {

bool is_ui_root(const Object& root) { return root.name() == "Canvas"; }

namespace {

bool is_widget(const Object& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const Text*>(c.get()) ||
            dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
            dynamic_cast<const Scrollbar*>(c.get()))
            return true;
    return false;
}

bool is_label(const Object& o) {
    for (const auto& c : o.components())
        if (!dynamic_cast<const Text*>(c.get())) return false;
    return !o.components().empty();
}

constexpr GridCells default_flow{{flow_cell_width, flow_cell_height}, {flow_gap, flow_gap},
                                 {flow_gap, flow_gap, flow_gap, flow_gap}, 0};

Rect resized_about(const Rect& r, Vec2 pivot, PixelSize size) {
    const float px = r.x + pivot.x * r.w, py = r.y + pivot.y * r.h;
    const float w = float(size.width), h = float(size.height);
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

// The largest rectangle of the picture's proportions inside `r`, centred in it.
Rect fitted(const Rect& r, PixelSize size) {
    if (size.width <= 0 || size.height <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float k = std::min(r.w / float(size.width), r.h / float(size.height));
    const float w = float(size.width) * k, h = float(size.height) * k;
    return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

constexpr float pi = 3.14159265358979f;

// Clockwise degrees on the canvas: the turn about the vertical axis seen from
// above, less the turn about the view axis (counter-clockwise, as y grows up).
float turn_on_canvas(const Quat& q) {
    if (q == Quat{}) return 0;
    const Vec3 ahead = q.rotate({0, 0, 1}), right = q.rotate({1, 0, 0});
    const float d = (std::atan2(ahead.x, ahead.z) - std::atan2(right.y, right.x)) * 180 / pi;
    return std::abs(d) < 0.01f ? 0 : d;
}

}  // namespace

Layout::Frame Layout::Frame::then(const Frame& i) const {
    return {a * i.a + b * i.c, a * i.b + b * i.d, c * i.a + d * i.c, c * i.b + d * i.d, a * i.tx + b * i.ty + tx,
            c * i.tx + d * i.ty + ty};
}

Layout Layout::of(const World& world) {
    Layout layout;
    layout.world_ = &world;
    Flow flow{canvas_rect(), default_flow};
    for (Object* root : world.roots())
        if (is_ui_root(*root) && root->active_in_hierarchy() && !root->removed())
            layout.place(*root, canvas_rect(), false, -1, flow, Frame{});
    return layout;
}

void Layout::place(Object& object, const Rect& parent, bool parent_is_widget, std::int32_t parent_index, Flow& flow,
                   const Frame& outer) {
    const bool widget = is_widget(object);
    Rect rect = flow.area;
    Vec2 pivot{0.5f, 0.5f};  // a cell of a flow grows about its centre
    if (const auto* t = object.find_component<RectTransform>()) {
        rect = t->place(parent);
        pivot = t->pivot.value;
    } else if (parent_is_widget && is_label(object)) {
        rect = parent;
    } else if (widget) {
        rect = flow.cells.cell(flow.area, flow.next++);
    }
    if (const auto* image = object.find_component<Image>(); image && !image->sprite.empty() &&
                                                             (image->native_size() || image->preserve_aspect))
        if (auto size = picture_size(world_->config().data_dir, image->sprite.name))
            rect = image->native_size() ? resized_about(rect, pivot, *size) : fitted(rect, *size);

    // Its own scale about its pivot, then its turn about its centre; its children are laid out as if
    // neither were there and taken along.
    const float sx = std::max(object.transform.scale.x, 0.f), sy = std::max(object.transform.scale.y, 0.f);
    const float turn = turn_on_canvas(object.transform.rotation) * pi / 180;
    const Vec2 pin{rect.x + pivot.x * rect.w, rect.y + pivot.y * rect.h};
    const Frame scaled{sx, 0, 0, sy, pin.x * (1 - sx), pin.y * (1 - sy)};
    const Vec2 mid = scaled.map({rect.x + rect.w / 2, rect.y + rect.h / 2});
    const float cs = std::cos(turn), sn = std::sin(turn);
    const Frame turned{cs, -sn, sn, cs, mid.x - cs * mid.x + sn * mid.y, mid.y - sn * mid.x - cs * mid.y};
    const Frame frame = outer.then(turned.then(scaled));
    const Vec2 centre = frame.map({rect.x + rect.w / 2, rect.y + rect.h / 2});
    const float w = rect.w * std::hypot(frame.a, frame.c), h = rect.h * std::hypot(frame.b, frame.d);
    const float degrees = std::atan2(frame.c, frame.a) * 180 / pi;
    const Rect shown = frame == Frame{} ? rect : Rect{centre.x - w / 2, centre.y - h / 2, w, h};

    const auto index = static_cast<std::int32_t>(items_.size());
    items_.push_back({&object, shown, parent_index, std::abs(degrees) < 0.01f ? 0 : degrees});
    const GridLayout* grid = object.find_component<GridLayout>();
    const bool opens_flow = widget || grid || object.find_component<RectTransform>();
    Flow own{rect, grid && grid->enabled() ? grid->cells() : default_flow};
    Flow& children_flow = opens_flow ? own : flow;
    for (Object* child : object.children())
        if (child->active_in_hierarchy() && !child->removed()) place(*child, rect, widget, index, children_flow, frame);
}

const Placed* Layout::find(const Object* object) const {
    for (const Placed& p : items_)
        if (p.object == object) return &p;
    return nullptr;
}

}  // namespace engine
