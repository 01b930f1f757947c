#include "engine/view/world_view.h"

#include "engine/motion/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/motion/nav_agent.h"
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
}  // namespace colour

constexpr float bar_width = 1.4f, bar_height = 0.22f, marker_size = 0.45f;

struct Camera {
    Vec3 centre;
    // Reference pixels of a point on the ground.
    float x(const Vec3& p) const { return canvas_width / 2 + (p.x - centre.x) * world_pixels_per_metre; }
    float y(const Vec3& p) const { return canvas_height / 2 - (p.z - centre.z) * world_pixels_per_metre; }
    Rect square(const Vec3& p, float half) const {
        const float h = half * world_pixels_per_metre;
        return {x(p) - h, y(p) - h, 2 * h, 2 * h};
    }
};

void draw_body(const Object& o, const Collider& collider, const Camera& camera, Painter& painter) {
    const Vec3 at = o.transform.position + collider.center;
    const Color& c = o.tag() == "Player" ? colour::player : o.enabled_component<NavAgent>() ? colour::mover : colour::still;
    painter.fill(camera.square(at, collider.radius), c);
    const Vec3 ahead = o.transform.rotation.rotate({0, 0, collider.radius * 0.7f});
    painter.fill(camera.square(at + ahead, collider.radius * 0.25f), colour::notch);
}

void draw_bar(const Image& image, const Object& owner, const Camera& camera, Painter& painter) {
    const Collider* body = owner.enabled_component<Collider>();
    const float lift = (body ? body->radius : 0.5f) + 0.35f;
    const Vec3& p = owner.transform.position;
    const float w = bar_width * world_pixels_per_metre, h = bar_height * world_pixels_per_metre;
    const Rect bar{camera.x(p) - w / 2, camera.y(p) - lift * world_pixels_per_metre - h, w, h};
    painter.fill(bar, palette::track);
    draw_image(image, bar, false, painter);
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

void draw_object(const Object& o, const Camera& camera, Painter& painter) {
    // A hidden renderer hides the object and what hangs on it (a fallen fighter and its bar).
    if (const Renderer* r = o.find_component<Renderer>(); (r && !r->enabled()) || is_ground(o)) return;
    const Collider* body = o.enabled_component<Collider>();
    const Image* image = o.enabled_component<Image>();
    if (body)
        draw_body(o, *body, camera, painter);
    else if (image && o.parent())
        draw_bar(*image, *o.parent(), camera, painter);
    else if (!o.components().empty() && o.children().empty() && o.parent() && !(o.transform.position == Vec3{}))
        painter.fill(camera.square(o.transform.position, marker_size / 2), colour::marker);
    for (const Object* child : o.children())
        if (shown(*child)) draw_object(*child, camera, painter);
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
    for (const Object* root : roots) draw_object(*root, camera, painter);
}

void draw_frame(const World& world, Painter& painter) {
    draw_world(world, painter);
    draw_layout(Layout::of(world), painter);
}

}  // namespace engine
