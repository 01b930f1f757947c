// Navigation round obstacles: an agent walks round walls and pillars to its
// destination, never into them, the same way every time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/motion/collider.h"
#include "engine/motion/nav_agent.h"
#include "engine/motion/nav_grid.h"
#include "support/test_support.h"

namespace {

using engine::Vec3;

class NavGridTest : public test_support::WorldTest {
protected:
    struct Walk {
        std::vector<Vec3> positions;  // one a frame
        bool arrived = false;
        bool touched = false;  // an obstacle, at any frame
    };

    // Lays `obstacles` (scene objects' JSON) and an agent at `start`, sends it to `target`.
    void lay(const std::string& obstacles, Vec3 start) {
        load_text(R"({"objects": [)" + obstacles + R"(,
          {"name": "Agent", "transform": {"position": [)" + std::to_string(start.x) + ", 0, " + std::to_string(start.z) +
                  R"(]}, "components": [{"type": "NavAgent", "fields": {"speed": 3, "radius": 0.5}}]}]})");
    }

    Walk walk(Vec3 target, double seconds = 20) {
        auto& agent = world().find("Agent")->get<engine::NavAgent>();
        agent.set_destination(target);
        Walk w;
        for (int f = 0; f < seconds * 60 && agent.has_destination(); ++f) {
            step();
            const Vec3 p = agent.object().transform.position;
            w.positions.push_back(p);
            for (const engine::Collider* c : world().find_components<engine::Collider>())
                if (c->obstacle && c->overlaps(p, agent.radius - 1e-3f)) w.touched = true;
        }
        w.arrived = !agent.has_destination() && agent.object().transform.position == target;
        return w;
    }
};

std::string box(const std::string& name, Vec3 at, Vec3 size) {
    auto v = [](Vec3 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]"; };
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + v(at) +
           R"(}, "components": [{"type": "Collider", "fields": {"size": )" + v(size) + R"(, "obstacle": true}}]})";
}

std::string pillar(Vec3 at, float radius) {
    return R"({"name": "Pillar", "transform": {"position": [)" + std::to_string(at.x) + ", 0, " + std::to_string(at.z) +
           R"(]}, "components": [{"type": "Collider", "fields": {"radius": )" + std::to_string(radius) +
           R"(, "obstacle": true}}]})";
}

float widest(const std::vector<Vec3>& path) {
    float z = 0;
    for (const Vec3& p : path) z = std::max(z, std::abs(p.z));
    return z;
}

TEST_F(NavGridTest, AnAgentBehindAnObstacleWalksRoundItToItsDestination) {
    struct Case {
        const char* name;
        std::string obstacles;
        float round;  // how far off the straight line the way round must go
    };
    const std::vector<Case> cases = {
        {"a wall across", box("Wall", {0, 0, 0}, {1, 2, 6}), 3.5f},
        {"a pillar", pillar({0, 0, 0}, 1.5f), 1.9f},
        // A pocket open away from the destination: out of it backwards, then round.
        {"a pocket", box("Back", {0, 0, 0}, {1, 2, 6}) + "," + box("North", {2, 0, 3.5f}, {5, 2, 1}) + "," +
                         box("South", {2, 0, -3.5f}, {5, 2, 1}),
         4.4f},
    };
    for (const Case& c : cases) {
        restart();
        lay(c.obstacles, {2.5f, 0, 0});
        const Walk w = walk({-4, 0, 0});
        EXPECT_TRUE(w.arrived) << c.name;
        EXPECT_FALSE(w.touched) << c.name;
        EXPECT_GE(widest(w.positions), c.round) << c.name;
    }
}

TEST_F(NavGridTest, AWalledInDestinationIsApproachedButNeverEntered) {
    lay(box("N", {-4, 0, 1.5f}, {4, 2, 1}) + "," + box("S", {-4, 0, -1.5f}, {4, 2, 1}) + "," +
            box("E", {-1.5f, 0, 0}, {1, 2, 4}) + "," + box("W", {-6.5f, 0, 0}, {1, 2, 4}),
        {4, 0, 0});
    const Walk w = walk({-4, 0, 0}, 10);
    EXPECT_FALSE(w.arrived);
    EXPECT_FALSE(w.touched);
    // Beside the cage where it is nearest: a wall, the agent's width and a cell away.
    EXPECT_LT(engine::distance(w.positions.back(), {-4, 0, 0}), 3.f);
}

TEST_F(NavGridTest, TheSameObstaclesGiveTheSameWalk) {
    const std::string obstacles = box("Wall", {0, 0, 0.4f}, {1, 2, 6}) + "," + pillar({-2, 0, -1}, 0.8f);
    lay(obstacles, {3, 0, -0.3f});
    const Walk first = walk({-4, 0, 0.2f});
    restart();
    lay(obstacles, {3, 0, -0.3f});
    const Walk second = walk({-4, 0, 0.2f});
    ASSERT_TRUE(first.arrived);
    EXPECT_EQ(first.positions, second.positions);
}

TEST_F(NavGridTest, AStepIntoAWallSlidesAlongItAndAWayPlansAgainWhenAWallGoes) {
    lay(box("Wall", {0, 0, 0}, {1, 2, 6}), {3, 0, 0});
    engine::NavGrid& grid = engine::nav_grid(world());
    // Straight into the wall's face stops at its side; slanting in slides along it.
    EXPECT_FLOAT_EQ(grid.keep_out({0.9f, 0, 1}, 0.5f).x, 1.001f);
    EXPECT_FLOAT_EQ(grid.keep_out({0.9f, 0, 1}, 0.5f).z, 1);
    EXPECT_FALSE(grid.clear({3, 0, 0}, {-3, 0, 0}, 0.5f));
    EXPECT_TRUE(grid.clear({3, 0, 4}, {-3, 0, 4}, 0.5f));
    const std::uint64_t before = grid.epoch();
    world().find("Wall")->set_active(false);
    EXPECT_NE(grid.epoch(), before);
    EXPECT_TRUE(grid.clear({3, 0, 0}, {-3, 0, 0}, 0.5f));
    const Walk w = walk({-4, 0, 0});
    EXPECT_TRUE(w.arrived);
    EXPECT_LT(widest(w.positions), 1e-6f);  // nothing in the way: straight
}

}  // namespace
