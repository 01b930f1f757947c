#include "engine/view/world_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/motion/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/motion/nav_agent.h"
#include "engine/view/figure.h"
#include "engine/view/renderer.h"
#include "engine/core/world.h"

namespace engine {

namespace {

namespace colour {
constexpr Color ground{0.16f, 0.2f, 0.15f, 1};
constexpr Color player{0.3f, 0.82f, 0.42f, 1};
constexpr Color mover{0.86f, 0.32f, 0.26f, 1};
constexpr Color still{0.46f, 0.48f, 0.52f, 1};
constexpr Color marker{0.98f, 0.8f, 0.25f, 1};
constexpr Color notch{0.05f, 0.05f, 0.06f, 1};
constexpr Color flash{1, 1, 1, 1};
constexpr Color ring{0.97f, 0.98f, 1, 1};
constexpr Color tracer{1, 0.96f, 0.62f, 1};
constexpr Color tracer_glow{1, 0.6f, 0.16f, 0.6f};
}  // namespace colour

// A shot's head reaches its mark at this share of the shot's time; its tail, in metres, follows it in.
constexpr float shot_reach = 0.6f, tracer_length = 1.2f;

constexpr float bar_width = 1.4f, bar_height = 0.22f, marker_size = 0.45f;
constexpr int disc_corners = 20;

struct Camera {
    Vec3 centre;
    // Reference pixels of a point on the ground.
    float x(const Vec3& p) const { return canvas_width / 2 + (p.x - centre.x) * world_pixels_per_metre; }
    float y(const Vec3& p) const { return canvas_height / 2 - (p.z - centre.z) * world_pixels_per_metre; }
    Vec2 at(const Vec3& p) const { return {x(p), y(p)}; }
    Rect square(const Vec3& p, float half) const {
        const float h = half * world_pixels_per_metre;
        return {x(p) - h, y(p) - h, 2 * h, 2 * h};
    }
};

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

const Figure* figure_of(const Object& o) {
    for (const auto& c : o.components())
        if (c->enabled())
            if (const auto* f = dynamic_cast<const Figure*>(c.get())) return f;
    return nullptr;
}

// Clockwise degrees on screen from "up" to where the object faces.
float heading(const Object& o) {
    const Vec3 ahead = o.transform.rotation.rotate({0, 0, 1});
    return std::atan2(ahead.x, ahead.z) * 180 / std::numbers::pi_v<float>;
}

// The corners of a shape of half-size 1 facing up (-y), scaled and turned about `centre`.
std::vector<Vec2> shape_corners(FigureShape shape, Vec2 centre, float half_w, float half_h, float degrees) {
    std::vector<Vec2> unit;
    switch (shape) {
    case FigureShape::square: unit = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}; break;
    case FigureShape::diamond: unit = {{0, -1.15f}, {1.15f, 0}, {0, 1.15f}, {-1.15f, 0}}; break;
    case FigureShape::triangle: unit = {{0, -1.2f}, {1.1f, 0.9f}, {-1.1f, 0.9f}}; break;
    case FigureShape::disc:
        for (int i = 0; i < disc_corners; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * float(i) / disc_corners;
            unit.push_back({std::sin(a), -std::cos(a)});
        }
        break;
    }
    const float rad = degrees * std::numbers::pi_v<float> / 180, c = std::cos(rad), s = std::sin(rad);
    for (Vec2& p : unit) {
        const float u = p.x * half_w, v = p.y * half_h;
        p = {centre.x + u * c - v * s, centre.y + u * s + v * c};
    }
    return unit;
}

// A fighter-like body: its shape and colour, facing its way; a hit flashes it
// white, and a death lays it down, flattened and darkened, before it goes.
void draw_figure(const Object& o, const Collider& collider, const FigureLook& look, const Camera& camera,
                 Painter& painter) {
    const Vec2 at = camera.at(o.transform.position + collider.center);
    const float half = collider.radius * world_pixels_per_metre;
    const float fallen = std::clamp(look.fallen, 0.f, 1.f);
    const float turn = heading(o) + 90 * fallen;
    const float flat = 1 - 0.45f * fallen;
    const float flash = fallen > 0 ? 0 : std::clamp(look.flash, 0.f, 1.f);
    const Color body = mix(mix(look.color, colour::flash, flash * 0.85f), colour::notch, 0.55f * fallen);
    if (look.on_top && fallen == 0)  // a ring that sets it apart from whatever crowds it
        painter.polygon(shape_corners(look.shape, at, half + 3, half + 3, turn), colour::ring);
    painter.polygon(shape_corners(look.shape, at, half, half * flat, turn), body);
    if (fallen > 0) return;
    const float rad = turn * std::numbers::pi_v<float> / 180;
    const Vec2 eye{at.x + std::sin(rad) * half * 0.55f, at.y - std::cos(rad) * half * 0.55f};
    painter.polygon(shape_corners(FigureShape::disc, eye, half * 0.22f, half * 0.22f, 0), colour::notch);
}

// A straight stroke from a to b, `width` reference pixels wide.
void stroke(Vec2 a, Vec2 b, float width, const Color& color, Painter& painter) {
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length < 0.5f) return;
    const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    const std::array<Vec2, 4> corners{{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}};
    painter.polygon(corners, color);
}

// A ranged fighter's shot: a bright tracer that leaves its body with a muzzle
// flash and flies to the mark.
void draw_shot(const Object& o, const Collider& collider, const FigureLook& look, const Camera& camera,
               Painter& painter) {
    const Vec2 from = camera.at(o.transform.position + collider.center), to = camera.at(look.shot_at);
    const float dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    const float body = collider.radius * world_pixels_per_metre;
    if (length <= body) return;
    const auto along = [&](float d) { return Vec2{from.x + dx * d / length, from.y + dy * d / length}; };
    const float head = body + (length - body) * std::clamp(look.shot, 0.f, 1.f) / shot_reach;
    const float tail = std::max(body, head - tracer_length * world_pixels_per_metre);
    if (tail < std::min(head, length)) {
        stroke(along(tail), along(std::min(head, length)), 6, colour::tracer_glow, painter);
        stroke(along(tail), along(std::min(head, length)), 2.5f, colour::tracer, painter);
    }
    if (look.shot < 0.35f) painter.polygon(shape_corners(FigureShape::disc, along(body + 4), 5, 5, 0), colour::tracer);
}

void draw_body(const Object& o, const Collider& collider, const Camera& camera, Painter& painter) {
    const Vec3 at = o.transform.position + collider.center;
    const Color& c = o.tag() == "Player" ? colour::player : o.enabled_component<NavAgent>() ? colour::mover : colour::still;
    if (collider.is_box()) {  // a wall: its own shape, facing nowhere
        const Vec3 corner = at + Vec3{-collider.size.x / 2, 0, collider.size.z / 2};
        painter.fill({camera.x(corner), camera.y(corner), collider.size.x * world_pixels_per_metre,
                      collider.size.z * world_pixels_per_metre}, c);
        return;
    }
    painter.fill(camera.square(at, collider.radius), c);
    const Vec3 ahead = o.transform.rotation.rotate({0, 0, collider.radius * 0.7f});
    painter.fill(camera.square(at + ahead, collider.radius * 0.25f), colour::notch);
}

// A bar above its owner; a figure's is filled in the figure's colour, and a fallen one has none.
void draw_bar(const Image& image, const Object& owner, const Camera& camera, Painter& painter) {
    const Collider* body = owner.enabled_component<Collider>();
    const float lift = (body ? body->radius : 0.5f) + 0.35f;
    const Vec3& p = owner.transform.position;
    const float w = bar_width * world_pixels_per_metre, h = bar_height * world_pixels_per_metre;
    const Rect bar{camera.x(p) - w / 2, camera.y(p) - lift * world_pixels_per_metre - h, w, h};
    const Figure* figure = figure_of(owner);
    const FigureLook look = figure ? figure->figure_look() : FigureLook{};
    if (figure && look.fallen > 0) return;
    painter.fill(bar, palette::track);
    if (!figure) {
        draw_image(image, bar, false, 0, painter);
        return;
    }
    const float fill = std::clamp(image.fill_amount(), 0.f, 1.f);
    if (fill > 0) painter.fill({bar.x + 1, bar.y + 1, (bar.w - 2) * fill, bar.h - 2}, look.color);
}

bool shown(const Object& o) { return o.active_in_hierarchy() && !o.removed(); }

bool is_ground(const Object& o) { return o.name() == "Ground" && o.enabled_component<Image>(); }

// The last shown ground in the hierarchy's order, or null.
const Image* ground_below(const Object& o) {
    const Image* found = is_ground(o) ? o.enabled_component<Image>() : nullptr;
    for (const Object* child : o.children())
        if (shown(*child))
            if (const Image* g = ground_below(*child)) found = g;
    return found;
}

// What is drawn, in layers: props and still bodies, the fallen, the standing,
// then those drawn on top; a bar goes with its owner's layer, after it.
enum Layer { props, fallen_bodies, standing, on_top };

struct Drawn {
    Layer layer;
    const Object* object;
};

Layer layer_of(const Object& o) {
    const Figure* figure = figure_of(o);
    if (!figure) return props;
    const FigureLook look = figure->figure_look();
    return look.fallen > 0 ? fallen_bodies : look.on_top ? on_top : standing;
}

void collect(const Object& o, Layer layer, std::vector<Drawn>& out) {
    // A hidden renderer hides the object and what hangs on it (a fallen fighter and its bar).
    if (const Renderer* r = o.find_component<Renderer>(); (r && !r->enabled()) || is_ground(o)) return;
    if (o.enabled_component<Collider>()) layer = layer_of(o);
    out.push_back({layer, &o});
    for (const Object* child : o.children())
        if (shown(*child)) collect(*child, layer, out);
}

void draw_object(const Object& o, const Camera& camera, Painter& painter) {
    const Collider* body = o.enabled_component<Collider>();
    const Image* image = o.enabled_component<Image>();
    if (body) {
        if (const Figure* figure = figure_of(o))
            draw_figure(o, *body, figure->figure_look(), camera, painter);
        else
            draw_body(o, *body, camera, painter);
    } else if (image && o.parent())
        draw_bar(*image, *o.parent(), camera, painter);
    else if (!o.components().empty() && o.children().empty() && o.parent() && !(o.transform.position == Vec3{}))
        painter.fill(camera.square(o.transform.position, marker_size / 2), colour::marker);
}

// The shot of a standing figure still in the air, if it has one.
void draw_shot_of(const Object& o, const Camera& camera, Painter& painter) {
    const Collider* body = o.enabled_component<Collider>();
    const Figure* figure = body ? figure_of(o) : nullptr;
    if (!figure) return;
    const FigureLook look = figure->figure_look();
    if (look.shot > 0 && look.fallen == 0) draw_shot(o, *body, look, camera, painter);
}

bool has_body(const Object& o) {
    if (o.enabled_component<Collider>()) return true;
    for (const Object* child : o.children())
        if (shown(*child) && has_body(*child)) return true;
    return false;
}

}  // namespace


void draw_world(const World& world, Painter& painter) {
    std::vector<const Object*> roots;
    for (const Object* root : world.roots())
        if (!is_ui_root(*root) && shown(*root)) roots.push_back(root);
    // The ground shows only where the world has bodies to look at.
    bool any = false;
    for (const Object* root : roots) any = any || has_body(*root);
    if (!any) return;
    Camera camera;
    for (Object* player : world.find_with_tag("Player"))
        if (player->active_in_hierarchy() && !is_ui_root(*player->root())) camera.centre = player->transform.position;
    const Image* ground = nullptr;
    for (const Object* root : roots)
        if (const Image* g = ground_below(*root)) ground = g;
    painter.fill(canvas_rect(), ground ? ground->color : colour::ground);
    std::vector<Drawn> drawn;
    for (const Object* root : roots) collect(*root, props, drawn);
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.layer < b.layer; });
    for (const Drawn& d : drawn) draw_object(*d.object, camera, painter);
    // Over every body: a shot is never hidden under the crowd it crosses.
    for (const Drawn& d : drawn) draw_shot_of(*d.object, camera, painter);
}

void draw_frame(const World& world, Painter& painter) {
    draw_world(world, painter);
    draw_layout(Layout::of(world), painter);
}

}  // namespace engine
