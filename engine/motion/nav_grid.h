#pragma once
// Walking round obstacles on the ground plane. The shown obstacle colliders
// (walls, props) are laid on a grid of square cells, again whenever one comes
// or goes; a path is an A* search over the cells a mover of `clearance` can
// stand in, pulled tight into the few corners where it turns. Everything is
// a pure function of the obstacles and the points asked about, so a seed
// replays the same walks. One per World: nav_grid(world).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class NavGrid : public WorldService {
public:
    static constexpr float cell = 0.5f;       // metres
    static constexpr float clearance = 0.5f;  // the widest mover the cells are laid out for
    static constexpr int max_cells = 1 << 18;  // a larger field gets coarser cells

    explicit NavGrid(World& world) : world_(world) {}

    // An obstacle was shown, hidden, made or removed: lay the grid again when next asked.
    void invalidate() { dirty_ = true; }
    // Changes each time the grid is laid again; routes planned before it plan again.
    std::uint64_t epoch();

    // Whether a mover of `radius` walks straight from a to b touching no obstacle.
    bool clear(Vec3 a, Vec3 b, float radius);
    // The nearest point to `p` where a mover of `radius` touches no obstacle:
    // `p` itself when it touches none. A step pushed back so slides along a wall.
    Vec3 keep_out(Vec3 p, float radius);
    // The corners of a way from `from` to `to` for a mover of `radius`, then
    // `to`, into `out` (cleared first). When nothing leads to `to`, the way
    // ends at the reachable point nearest to it.
    void find_path(Vec3 from, Vec3 to, float radius, std::vector<Vec3>& out);

private:
    // A box of half size (hx, hz), rounded by r: a sphere is a point rounded by its radius.
    struct Shape {
        float x, z, hx, hz, r;
    };
    struct Open {
        int f, h, cell;
    };

    void build();
    float gap(const Shape& s, float px, float pz) const;  // ground distance to the shape, 0 inside
    bool segment_touches(const Shape& s, Vec3 a, Vec3 b, float radius) const;
    int cell_of(Vec3 p) const;
    Vec3 centre_of(int cell, float y) const;
    bool free(int cell) const { return !blocked_[static_cast<std::size_t>(cell)]; }
    int nearest_free(int cell) const;
    int search(int start, int goal);  // the goal, or the looked-at cell nearest to it

    World& world_;
    bool dirty_ = true;
    std::uint64_t epoch_ = 0;
    std::vector<Shape> shapes_;
    float x0_ = 0, z0_ = 0, size_ = cell;  // the grid's corner and cell size
    int nx_ = 0, nz_ = 0;
    std::vector<bool> blocked_;
    // The search's own lists, kept between searches; a cell's g and parent
    // hold for the search whose number it is stamped with.
    std::vector<int> g_, parent_;
    std::vector<std::uint32_t> seen_, closed_;
    std::uint32_t search_no_ = 0;
    std::vector<Open> open_;
    std::vector<int> cells_;
};

NavGrid& nav_grid(World& world);

// A way to a destination that moves now and then (a chased fighter): planned
// again only when the obstacles change or the destination slips out of sight
// of the way's last corner, so a chase plans rarely.
class NavRoute {
public:
    // The point to head for now, standing at `from`, to get to `to`.
    Vec3 next_point(NavGrid& grid, Vec3 from, Vec3 to, float radius);
    void forget() { points_.clear(); }

private:
    void plan(NavGrid& grid, Vec3 from, Vec3 to, float radius);

    std::vector<Vec3> points_;  // the corners, then the destination (or as near as it gets)
    Vec3 to_;                   // the destination it was planned for
    std::size_t next_ = 0;
    std::uint64_t epoch_ = 0;
};

}  // namespace engine
