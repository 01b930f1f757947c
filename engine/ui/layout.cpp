/*
 * Walks the active UI roots depth first and records one rectangle for each object it visits,
 * parent before children. An object's rectangle comes from its RectTransform, its parent's
 * rectangle or a flow cell, may then take its picture's size, and becomes the parent rectangle of
 * its children. The flow's running cell number is the state shared between siblings, which is why
 * flows are passed by reference.
 */
#include "engine/ui/layout.h"

#include <algorithm>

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

// True only when every component is a Text, so a Text that also has a Button, or any other
// component, takes a flow cell instead of filling its parent. An object without components is no
// label.
bool is_label(const Object& o) {
    for (const auto& c : o.components())
        if (!dynamic_cast<const Text*>(c.get())) return false;
    return !o.components().empty();
}

constexpr GridCells default_flow{{flow_cell_width, flow_cell_height}, {flow_gap, flow_gap},
                                 {flow_gap, flow_gap, flow_gap, flow_gap}, 0};

// Keeps the pivot point where it is: with x 100, width 200 and pivot 0.5 the point is 200, so a
// picture 64 wide starts at 168.
Rect resized_about(const Rect& r, Vec2 pivot, PixelSize size) {
    const float px = r.x + pivot.x * r.w, py = r.y + pivot.y * r.h;
    const float w = float(size.width), h = float(size.height);
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

}  // namespace

Layout Layout::of(const World& world) {
    Layout layout;
    layout.world_ = &world;
    // One flow serves all the roots, so unplaced widgets of two canvases get different cells.
    Flow flow{canvas_rect(), default_flow};
    for (Object* root : world.roots())
        if (is_ui_root(*root) && root->active_in_hierarchy() && !root->removed())
            layout.place(*root, canvas_rect(), false, -1, flow);
    return layout;
}

void Layout::place(Object& object, const Rect& parent, bool parent_is_widget, std::int32_t parent_index, Flow& flow) {
    const bool widget = is_widget(object);
    Rect rect = flow.area;
    // Without a RectTransform the top left corner stays fixed when a native size is applied.
    Vec2 pivot{0, 0};
    if (const auto* t = object.find_component<RectTransform>()) {
        rect = t->place(parent);
        pivot = t->pivot.value;
    } else if (parent_is_widget && is_label(object)) {
        rect = parent;
    } else if (widget) {
        // The one place that uses up a cell; labels, containers and objects with a RectTransform
        // leave the count alone.
        rect = flow.cells.cell(flow.area, flow.next++);
    }
    if (const auto* image = object.find_component<Image>(); image && image->native_size() && !image->sprite.empty())
        if (auto size = picture_size(world_->config().data_dir, image->sprite.name)) rect = resized_about(rect, pivot, *size);

    // Read before the push, so it is this object's own position in the list. Children refer to it
    // by index because the vector may move its entries as it grows.
    const auto index = static_cast<std::int32_t>(items_.size());
    items_.push_back({&object, rect, parent_index});
    const GridLayout* grid = object.find_component<GridLayout>();
    const bool opens_flow = widget || grid || object.find_component<RectTransform>();
    // A disabled grid still starts a new flow, but with the default cells.
    Flow own{rect, grid && grid->enabled() ? grid->cells() : default_flow};
    // A plain container hands on its caller's flow, so if its children take cells 2 and 3, the
    // widget after the container gets cell 4.
    Flow& children_flow = opens_flow ? own : flow;
    for (Object* child : object.children())
        if (child->active_in_hierarchy() && !child->removed()) place(*child, rect, widget, index, children_flow);
}

// A linear search through all the entries; null also covers objects outside the UI roots.
const Placed* Layout::find(const Object* object) const {
    for (const Placed& p : items_)
        if (p.object == object) return &p;
    return nullptr;
}

}  // namespace engine
