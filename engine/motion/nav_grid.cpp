#include "engine/motion/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/motion/collider.h"

namespace engine {

namespace {
constexpr int straight = 10, diagonal = 14;  // step costs, whole so ties break the same way everywhere
constexpr float reached = 0.05f;             // close enough to a corner to head for the next
// A hidden destination moves this share of the way still to go (at least a
// metre) before the way is planned again: far off, a step matters little.
constexpr float replan_after = 0.25f;
constexpr float margin = 1e-3f;
// A search looks at no more cells than this (a way round a whole field, or to
// nowhere): it then heads for the nearest it reached, and plans again on the way.
constexpr int max_expanded = 2048;              // pushed out a hair further, so what it pushed is then clear

float ground_length(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }

// Ground distance from (px, pz) to the segment a-b.
float to_segment(float px, float pz, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (pz - a.z) * dz) / len2, 0.f, 1.f) : 0.f;
    return ground_length(a.x + t * dx - px, a.z + t * dz - pz);
}

// Whether the segment a-b crosses the box [x0, x1] x [z0, z1] (slabs, on the ground).
bool crosses_box(Vec3 a, Vec3 b, float x0, float x1, float z0, float z1) {
    float t0 = 0, t1 = 1;
    auto slab = [&](float from, float d, float lo, float hi) {
        if (std::abs(d) < 1e-9f) return from >= lo && from <= hi;
        float u = (lo - from) / d, v = (hi - from) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        return t0 <= t1;
    };
    return slab(a.x, b.x - a.x, x0, x1) && slab(a.z, b.z - a.z, z0, z1);
}

bool before(const auto& a, const auto& b) {  // the heap's order: lowest f, then h, then cell
    return a.f != b.f ? a.f > b.f : a.h != b.h ? a.h > b.h : a.cell > b.cell;
}
}  // namespace

NavGrid& nav_grid(World& world) { return world.service<NavGrid>(); }

std::uint64_t NavGrid::epoch() {
    if (dirty_) build();
    return epoch_;
}

void NavGrid::build() {
    dirty_ = false;
    ++epoch_;
    shapes_.clear();
    float lo_x = std::numeric_limits<float>::max(), lo_z = lo_x, hi_x = -lo_x, hi_z = -lo_x;
    for (const Ref<Collider>& ref : enabled_colliders(world_)) {
        const Collider* c = ref.get();
        if (!c || !c->obstacle || !c->is_active_and_enabled()) continue;
        const Vec3 at = c->object().transform.position + c->center;
        const Shape s = c->is_box() ? Shape{at.x, at.z, c->size.x / 2, c->size.z / 2, 0}
                                    : Shape{at.x, at.z, 0, 0, c->radius};
        shapes_.push_back(s);
        lo_x = std::min(lo_x, s.x - s.hx - s.r), hi_x = std::max(hi_x, s.x + s.hx + s.r);
        lo_z = std::min(lo_z, s.z - s.hz - s.r), hi_z = std::max(hi_z, s.z + s.hz + s.r);
    }
    nx_ = nz_ = 0;
    if (shapes_.empty()) return;
    // A free ring round the obstacles: a point outside the grid walks straight to its edge.
    const float pad = clearance + 2 * cell;
    x0_ = lo_x - pad, z0_ = lo_z - pad;
    const float w = hi_x + pad - x0_, d = hi_z + pad - z0_;
    size_ = std::max(cell, std::sqrt(w * d / static_cast<float>(max_cells)));
    nx_ = static_cast<int>(std::ceil(w / size_)), nz_ = static_cast<int>(std::ceil(d / size_));
    const auto n = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);
    blocked_.assign(n, false);
    g_.assign(n, 0), parent_.assign(n, -1), seen_.assign(n, 0), closed_.assign(n, 0);
    search_no_ = 0;
    for (const Shape& s : shapes_) {
        const float reach = s.r + clearance;
        const int i0 = std::max(0, static_cast<int>((s.x - s.hx - reach - x0_) / size_));
        const int i1 = std::min(nx_ - 1, static_cast<int>((s.x + s.hx + reach - x0_) / size_));
        const int k0 = std::max(0, static_cast<int>((s.z - s.hz - reach - z0_) / size_));
        const int k1 = std::min(nz_ - 1, static_cast<int>((s.z + s.hz + reach - z0_) / size_));
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
                const Vec3 c = centre_of(k * nx_ + i, 0);
                if (gap(s, c.x, c.z) < clearance) blocked_[static_cast<std::size_t>(k * nx_ + i)] = true;
            }
    }
}

float NavGrid::gap(const Shape& s, float px, float pz) const {
    const float dx = std::max(std::abs(px - s.x) - s.hx, 0.f), dz = std::max(std::abs(pz - s.z) - s.hz, 0.f);
    return std::max(ground_length(dx, dz) - s.r, 0.f);
}

bool NavGrid::segment_touches(const Shape& s, Vec3 a, Vec3 b, float radius) const {
    const float reach = s.r + radius;
    if (s.hx > 0 && s.hz > 0 && crosses_box(a, b, s.x - s.hx, s.x + s.hx, s.z - s.hz, s.z + s.hz)) return true;
    // Apart, the nearest points of a segment and a box are an end of one and a side of the other.
    if (gap(s, a.x, a.z) < radius || gap(s, b.x, b.z) < radius) return true;
    for (float cx : {s.x - s.hx, s.x + s.hx})
        for (float cz : {s.z - s.hz, s.z + s.hz})
            if (to_segment(cx, cz, a, b) < reach) return true;
    return false;
}

bool NavGrid::clear(Vec3 a, Vec3 b, float radius) {
    if (dirty_) build();
    for (const Shape& s : shapes_)
        if (segment_touches(s, a, b, radius)) return false;
    return true;
}

Vec3 NavGrid::keep_out(Vec3 p, float radius) {
    if (dirty_) build();
    // Pushed out of one obstacle into another at a corner: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        for (const Shape& s : shapes_) {
            const float reach = s.r + radius;
            const float nx = std::clamp(p.x, s.x - s.hx, s.x + s.hx), nz = std::clamp(p.z, s.z - s.hz, s.z + s.hz);
            const float dx = p.x - nx, dz = p.z - nz, d = ground_length(dx, dz);
            if (d >= reach) continue;
            if (d > 1e-6f) {
                p.x = nx + dx / d * (reach + margin), p.z = nz + dz / d * (reach + margin);
            } else {  // inside the box itself: out by the nearest side
                const float left = p.x - (s.x - s.hx), right = s.x + s.hx - p.x;
                const float down = p.z - (s.z - s.hz), up = s.z + s.hz - p.z;
                const float least = std::min({left, right, down, up});
                if (least == left) p.x = s.x - s.hx - reach - margin;
                else if (least == right) p.x = s.x + s.hx + reach + margin;
                else if (least == down) p.z = s.z - s.hz - reach - margin;
                else p.z = s.z + s.hz + reach + margin;
            }
            moved = true;
        }
        if (!moved) break;
    }
    return p;
}

int NavGrid::cell_of(Vec3 p) const {
    const int i = std::clamp(static_cast<int>(std::floor((p.x - x0_) / size_)), 0, nx_ - 1);
    const int k = std::clamp(static_cast<int>(std::floor((p.z - z0_) / size_)), 0, nz_ - 1);
    return k * nx_ + i;
}

Vec3 NavGrid::centre_of(int c, float y) const {
    return {x0_ + (static_cast<float>(c % nx_) + 0.5f) * size_, y, z0_ + (static_cast<float>(c / nx_) + 0.5f) * size_};
}

int NavGrid::nearest_free(int c) const {
    if (free(c)) return c;
    const int ci = c % nx_, ck = c / nx_;
    for (int ring = 1; ring < std::max(nx_, nz_); ++ring)
        for (int k = ck - ring; k <= ck + ring; ++k)
            for (int i = ci - ring; i <= ci + ring; ++i) {
                if (std::max(std::abs(i - ci), std::abs(k - ck)) != ring || i < 0 || k < 0 || i >= nx_ || k >= nz_) continue;
                if (free(k * nx_ + i)) return k * nx_ + i;
            }
    return c;
}

int NavGrid::search(int start, int goal) {
    const int gi = goal % nx_, gk = goal / nx_;
    auto estimate = [&](int c) {
        const int di = std::abs(c % nx_ - gi), dk = std::abs(c / nx_ - gk);
        return straight * std::max(di, dk) + (diagonal - straight) * std::min(di, dk);
    };
    if (++search_no_ == 0) {  // the stamps wrapped: none of them holds any more
        std::fill(seen_.begin(), seen_.end(), 0u), std::fill(closed_.begin(), closed_.end(), 0u);
        search_no_ = 1;
    }
    auto at = [](int c) { return static_cast<std::size_t>(c); };
    open_.clear();
    g_[at(start)] = 0, parent_[at(start)] = -1, seen_[at(start)] = search_no_;
    open_.push_back({estimate(start), estimate(start), start});
    int best = start, best_h = estimate(start);
    for (int expanded = 0; !open_.empty() && expanded < max_expanded;) {
        std::pop_heap(open_.begin(), open_.end(), before<Open, Open>);
        const Open o = open_.back();
        open_.pop_back();
        if (closed_[at(o.cell)] == search_no_) continue;
        closed_[at(o.cell)] = search_no_;
        ++expanded;
        if (o.h < best_h) best = o.cell, best_h = o.h;
        if (o.cell == goal) return goal;
        const int ci = o.cell % nx_, ck = o.cell / nx_;
        for (int dk = -1; dk <= 1; ++dk)
            for (int di = -1; di <= 1; ++di) {
                const int i = ci + di, k = ck + dk;
                if ((di == 0 && dk == 0) || i < 0 || k < 0 || i >= nx_ || k >= nz_) continue;
                const int n = k * nx_ + i;
                if (!free(n) || closed_[at(n)] == search_no_) continue;
                // No cutting a corner: both cells beside a diagonal step are free.
                if (di != 0 && dk != 0 && (!free(ck * nx_ + i) || !free(k * nx_ + ci))) continue;
                const int g = g_[at(o.cell)] + (di != 0 && dk != 0 ? diagonal : straight);
                if (seen_[at(n)] == search_no_ && g >= g_[at(n)]) continue;
                seen_[at(n)] = search_no_, g_[at(n)] = g, parent_[at(n)] = o.cell;
                const int h = estimate(n);
                open_.push_back({g + h, h, n});
                std::push_heap(open_.begin(), open_.end(), before<Open, Open>);
            }
    }
    return best;
}

void NavGrid::find_path(Vec3 from, Vec3 to, float radius, std::vector<Vec3>& out) {
    if (dirty_) build();
    out.clear();
    if (shapes_.empty() || clear(from, to, radius)) {
        out.push_back(to);
        return;
    }
    const int goal = nearest_free(cell_of(to));
    const int end = search(nearest_free(cell_of(from)), goal);
    cells_.clear();
    for (int c = end; c >= 0; c = parent_[static_cast<std::size_t>(c)]) cells_.push_back(c);
    std::reverse(cells_.begin(), cells_.end());
    // Pulled tight: a corner only where the way ahead drops out of sight.
    Vec3 anchor = from;
    for (std::size_t k = 0; k + 1 < cells_.size(); ++k)
        if (!clear(anchor, centre_of(cells_[k + 1], to.y), radius)) {
            anchor = centre_of(cells_[k], to.y);
            out.push_back(anchor);
        }
    // Short of `to` when nothing leads there (or it stands in an obstacle's margin): as near as a mover gets.
    out.push_back(end == goal && clear(anchor, to, radius) ? to : centre_of(end, to.y));
}

Vec3 NavRoute::next_point(NavGrid& grid, Vec3 from, Vec3 to, float radius) {
    const std::uint64_t epoch = grid.epoch();
    if (points_.empty() || epoch != epoch_) {
        plan(grid, from, to, radius);
    } else if (!(to == to_)) {
        // The destination moved: still in sight of the last corner (or of the mover, on the last leg)?
        const Vec3 corner = next_ + 1 < points_.size() ? points_[points_.size() - 2] : from;
        if (grid.clear(corner, to, radius))
            points_.back() = to_ = to;
        else if (ground_length(to.x - to_.x, to.z - to_.z) > replan_after * std::max(1.f, ground_length(to.x - from.x, to.z - from.z)))
            plan(grid, from, to, radius);  // else near enough, for the way still to go: on to where it was
    }
    // On to the next corner once this one is reached, or as soon as the next is in sight.
    while (next_ + 1 < points_.size() &&
           (ground_length(points_[next_].x - from.x, points_[next_].z - from.z) < reached ||
            grid.clear(from, points_[next_ + 1], radius)))
        ++next_;
    return points_[next_];
}

void NavRoute::plan(NavGrid& grid, Vec3 from, Vec3 to, float radius) {
    epoch_ = grid.epoch();
    next_ = 0;
    to_ = to;
    grid.find_path(from, to, radius, points_);
}

}  // namespace engine
