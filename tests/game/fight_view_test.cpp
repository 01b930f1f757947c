// The fight seen from above: each kind its own shape and colour, the hero
// over whoever crowds it, a flash on a hit, a fall on death, a ranged
// raider's shot.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/view/render.h"
#include "engine/view/renderer.h"
#include "engine/view/world_view.h"
#include "fight_scene.h"
#include "game/gameplay/HealthSystem.h"
#include "platform/fighting/Fighter.h"

namespace {

// The shapes the world view drew, in order; fills only where they are bars.
struct ShapeRecorder : engine::Painter {
    struct Shape {
        engine::Color color;
        float x = 0, y = 0, w = 0, h = 0;  // bounds
        std::size_t corners = 0;
    };
    std::vector<Shape> shapes;
    std::vector<Shape> bars;
    void polygon(std::span<const engine::Vec2> corners, const engine::Color& color) override {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const engine::Vec2& p : corners)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        shapes.push_back({color, x0, y0, x1 - x0, y1 - y0, corners.size()});
    }
    void fill(const engine::Rect& r, const engine::Color& color) override {
        if (r.h < 8 && r.w > 10) bars.push_back({color, r.x, r.y, r.w, r.h, 4});
    }
    void outline(const engine::Rect&, const engine::Color&) override {}
    void picture(const engine::Sprite&, const engine::Rect&, const engine::Rect&, const engine::Color&, float) override {}
    void text(const std::string&, const engine::Rect&, const engine::TextStyle&) override {}
};

class FightViewTest : public FightSceneTest {
protected:
    ShapeRecorder draw() {
        ShapeRecorder painter;
        engine::draw_world(world(), painter);
        return painter;
    }
    // The body drawn where `o` stands (a shape of a body's size about it, not the hero's white ring).
    static const ShapeRecorder::Shape* body_of(const ShapeRecorder& r, const engine::Object& o, const engine::Object& hero) {
        const float x = 640 + (o.transform.position.x - hero.transform.position.x) * engine::world_pixels_per_metre;
        const float y = 360 - (o.transform.position.z - hero.transform.position.z) * engine::world_pixels_per_metre;
        const ShapeRecorder::Shape* found = nullptr;
        for (const auto& s : r.shapes)
            if (s.w > 20 && std::abs(s.x + s.w / 2 - x) < 4 && std::abs(s.y + s.h / 2 - y) < 4 && s.color.r + s.color.g + s.color.b < 2.9f)
                found = &s;
        return found;
    }
    static float brightness(const engine::Color& c) { return c.r + c.g + c.b; }
    // Thin straight strokes drawn within `area` (where a shot would fly).
    static int strokes_in(const ShapeRecorder& r, const engine::Rect& area) {
        return int(std::count_if(r.shapes.begin(), r.shapes.end(), [&](const auto& s) {
            return s.corners == 4 && std::min(s.w, s.h) <= 8 && std::max(s.w, s.h) >= 10 && s.x >= area.x - 1 &&
                   s.y >= area.y - 1 && s.x + s.w <= area.right() + 1 && s.y + s.h <= area.bottom() + 1;
        }));
    }
};

TEST_F(FightViewTest, KindsLookApartTheHeroIsOnTopAHitFlashesAndTheFallenFall) {
    enter({.level = 2, .autoplay = false, .fight = false});
    frames(2);
    engine::Object& hero = *manager().ref_Player;
    engine::Object& melee = find("Levels/Day_3/Enemies/Enemy_1");
    engine::Object& ranged = find("Levels/Day_3/Enemies/Enemy_3");
    ASSERT_EQ(ranged.get<platform::Fighter>().kind, "ranged");
    ranged.transform.position = hero.transform.position + engine::Vec3{3, 0, 0};

    const ShapeRecorder apart = draw();
    const auto* hero_body = body_of(apart, hero, hero);
    const auto* melee_body = body_of(apart, melee, hero);
    const auto* ranged_body = body_of(apart, ranged, hero);
    ASSERT_TRUE(hero_body && melee_body && ranged_body);
    EXPECT_EQ(melee_body->corners, 4u);
    EXPECT_EQ(ranged_body->corners, 3u);
    EXPECT_GT(hero_body->corners, 8u);  // round
    EXPECT_NE(hero_body->color, melee_body->color);
    EXPECT_NE(hero_body->color, ranged_body->color);
    EXPECT_NE(melee_body->color, ranged_body->color);
    // Each bar in its fighter's colour.
    for (const auto* body : {hero_body, melee_body, ranged_body})
        EXPECT_TRUE(std::any_of(apart.bars.begin(), apart.bars.end(), [&](const auto& b) { return b.color == body->color; }));

    // A raider on the hero, though listed after it: the hero is drawn over it.
    melee.transform.position = hero.transform.position;
    const ShapeRecorder piled = draw();
    const auto last_body = std::find_if(piled.shapes.rbegin(), piled.shapes.rend(), [](const auto& s) { return s.w > 20; });
    ASSERT_NE(last_body, piled.shapes.rend());
    EXPECT_EQ(last_body->color, hero_body->color);

    // The hero strikes: the raider flashes, then looks itself again.
    melee.transform.position = hero.transform.position + engine::Vec3{1, 0, 0};
    platform::Fight::current->Begin();
    hero.get<platform::Fighter>().Attack();
    const ShapeRecorder struck = draw();  // kept: `hit` points into it
    const auto* hit = body_of(struck, ranged, hero);  // out of reach: it does not flash
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->color, ranged_body->color);
    frames(1);
    const ShapeRecorder flashing = draw();
    const auto* flash = body_of(flashing, melee, hero);
    ASSERT_TRUE(flash);
    EXPECT_GT(brightness(flash->color), brightness(melee_body->color) + 0.3f);
    frames(int(platform::Fighter::flash_seconds * 60) + 2);
    const ShapeRecorder after = draw();
    ASSERT_TRUE(body_of(after, melee, hero));
    EXPECT_EQ(body_of(after, melee, hero)->color, melee_body->color);

    // It dies: it lies there darker and without its bar, then it is gone.
    melee.transform.position = hero.transform.position + engine::Vec3{0, 0, 3};
    melee.get<HealthSystem>().SubstractHealth(1000);
    frames(int(platform::Fighter::fall_seconds * 60) / 2);
    const ShapeRecorder falling = draw();
    const auto* lying = body_of(falling, melee, hero);
    ASSERT_TRUE(lying);
    EXPECT_LT(brightness(lying->color), brightness(melee_body->color) - 0.2f);
    EXPECT_FALSE(std::any_of(falling.bars.begin(), falling.bars.end(), [&](const auto& b) {
        return std::abs(b.x + b.w / 2 - (lying->x + lying->w / 2)) < 4 && b.y < lying->y && b.y > lying->y - 30;
    }));
    EXPECT_TRUE(melee.get<engine::Renderer>().enabled());
    frames(int(platform::Fighter::fall_seconds * 60) / 2 + 2);
    EXPECT_FALSE(melee.get<engine::Renderer>().enabled());
    const ShapeRecorder gone = draw();
    EXPECT_EQ(body_of(gone, melee, hero), nullptr);
}

TEST_F(FightViewTest, ARangedRaidersShotFliesToItsMarkForAFewFramesAMeleeBlowDrawsNone) {
    enter({.level = 2, .autoplay = false, .fight = false});
    frames(2);
    engine::Object& hero = *manager().ref_Player;
    auto& melee = find("Levels/Day_3/Enemies/Enemy_1").get<platform::Fighter>();
    auto& ranged = find("Levels/Day_3/Enemies/Enemy_3").get<platform::Fighter>();
    auto& hero_fighter = hero.get<platform::Fighter>();
    // West of the hero, in its reach and not the hero's; the melee raider just north.
    ranged.object().transform.position = hero.transform.position + engine::Vec3{-3, 0, 0};
    melee.object().transform.position = hero.transform.position + engine::Vec3{0, 0, 1};
    ASSERT_TRUE(ranged.in_reach(hero_fighter) && melee.in_reach(hero_fighter));
    const float m = engine::world_pixels_per_metre;
    const engine::Rect shot_path{640 - 3 * m, 352, 3 * m, 16}, blow_path{632, 360 - m, 16, m};
    EXPECT_EQ(strokes_in(draw(), shot_path), 0);

    platform::Fight::current->Begin();
    melee.Attack();
    ranged.Attack();
    ASSERT_GE(ranged.lastShotAt, 0);
    // In the air over the next frames, between the shooter and the hero; the blow draws nothing.
    int seen = 0;
    for (int f = 0; f < int(platform::Fighter::shot_seconds * 60) - 1; ++f) {
        frames(1);
        const ShapeRecorder flying = draw();
        seen += strokes_in(flying, shot_path) > 0;
        EXPECT_EQ(strokes_in(flying, blow_path), 0);
    }
    EXPECT_GE(seen, 3);
    frames(3);
    EXPECT_EQ(strokes_in(draw(), shot_path), 0);
}

}  // namespace
