// The fighting scene end to end: the level set-up from the menu's choices,
// the template's fighters, and the result they decide.
#include <cmath>
#include <string>

#include "engine/ui/image.h"
#include "engine/motion/collider.h"
#include "engine/motion/nav_agent.h"
#include "engine/core/object.h"
#include "engine/view/renderer.h"
#include "fight_scene.h"
#include "game/gameplay/HealthSystem.h"
#include "platform/fighting/Fighter.h"

namespace {

// Plays whole levels of the shipped fighting scene, stepping fixed frames until the game manager
// reports an end, then reads health, bars and counters. Each run goes through enter(), which
// writes the mode, level, vehicle and autoplay choice before the scene loads. With autoplay on,
// the hero fights by itself; with it off, it moves only on the input a test sends. A second run in
// the same test needs restart() first, which replaces the world.
TEST_F(FightSceneTest, TheBotWinsTheFirstLevelsAndAStillHeroLoses) {
    for (int level : {0, 1, 2}) {
        restart();
        enter({.level = level});
        double t = fight();
        // fight() also returns after 120 s without a result, so the end itself has to be checked.
        EXPECT_TRUE(manager().is_game_Finished) << "level " << level;
        EXPECT_FALSE(manager().heroDied) << "level " << level << " after " << t << " s";
        // Level 0 has two enemies and each later level tested has one more: level 2 gives 4.
        EXPECT_EQ(manager().totalEnemiesDefeated, level + 2);
    }
    for (int level : {0, 1}) {
        restart();
        enter({.level = level, .autoplay = false});
        double t = fight();
        EXPECT_TRUE(manager().heroDied) << "level " << level << " after " << t << " s";
    }
}

TEST_F(FightSceneTest, BarsOverTheFightersFollowTheirHealth) {
    enter({.level = 0});
    fight();
    auto bar = [&](const std::string& fighter) { return component<engine::Image>(fighter + "/HealthBar").fill_amount(); };
    EXPECT_EQ(bar("Levels/Day_1/Enemies/Enemy_1"), 0);
    EXPECT_EQ(bar("Levels/Day_1/Enemies/Enemy_2"), 0);
    auto& hero = manager().ref_Player->get<HealthSystem>();
    EXPECT_LT(hero.CurrentHp, hero.MaxHp);  // it was hit, and its own bar shows it
    EXPECT_FLOAT_EQ(bar(manager().ref_Player->path()), static_cast<float>(hero.CurrentHp) / hero.MaxHp);
}

TEST_F(FightSceneTest, TheFallenStopAndTheHeroAnswersKeysAndTouches) {
    enter({.level = 0});
    fight();
    auto& enemy = find("Levels/Day_1/Enemies/Enemy_1");
    EXPECT_TRUE(enemy.get<platform::Fighter>().stopped());
    EXPECT_FALSE(enemy.get<engine::NavAgent>().has_destination());
    EXPECT_FALSE(enemy.get<engine::Renderer>().enabled());  // gone from the view
    enemy.get<HealthSystem>().AddHealth(5);
    frames(1);
    EXPECT_TRUE(enemy.get<engine::Renderer>().enabled());  // brought back, seen again

    // restart() destroys the old world, so the enemy reference above must not be used from here
    // on.
    restart();
    enter({.level = 0, .autoplay = false});
    frames(2);
    engine::Object& hero = *manager().ref_Player;
    // A copy, not a reference: the hero's own position changes as it walks.
    const engine::Vec3 start = hero.transform.position;
    world().input().press("D");
    frames(30);  // half a second at 4 units a second
    world().input().release("D");
    frames(1);
    EXPECT_NEAR(hero.transform.position.x - start.x, 2.0f, 0.1f);
    find("Services").get<platform::InputManager>().TouchMove("Up");  // a tap walks for a quarter second
    // The tap covers 0.25 s at 4 units a second, so 1 unit. Thirty frames are twice that long,
    // which shows that the walk stops by itself.
    frames(30);
    EXPECT_NEAR(hero.transform.position.z - start.z, 1.0f, 0.1f);
}

TEST_F(FightSceneTest, AFirstAidKitHealsTheHeroOnce) {
    enter({.level = 0, .autoplay = false});
    frames(2);
    auto& hero = manager().ref_Player->get<HealthSystem>();
    hero.SubstractHealth(7);
    // Standing on the kit is enough to pick it up; no button is pressed.
    manager().ref_Player->transform.position = find("Levels/Day_1/Props/First_Aid").transform.position;
    frames(1);
    EXPECT_EQ(hero.CurrentHp, 8);
    // Asks the world directly, since the fixture's find() throws when the object is gone.
    EXPECT_EQ(world().find("Levels/Day_1/Props/First_Aid"), nullptr);
    // A further frame on the same spot leaves the health at 8, so the used kit cannot heal again.
    frames(1);
    EXPECT_EQ(hero.CurrentHp, 8);
}

}  // namespace

namespace {

// Whether `fighter` stands in (or within its width of) a wall or prop of the level.
bool in_an_obstacle(engine::World& world, const platform::Fighter& fighter) {
    for (const engine::Collider* c : world.find_components<engine::Collider>())
        if (c->obstacle && c->is_active_and_enabled() && c->overlaps(fighter.object().transform.position, 0.5f - 1e-3f))
            return true;
    return false;
}

TEST_F(FightSceneTest, RaidersWalkRoundTheBarricadeAndNobodyWalksThroughIt) {
    enter({.level = 2});
    const engine::Vec3 barricade = find("Levels/Day_3/Colliders/Barricade").transform.position;
    bool went_round = false, inside = false;
    while (!manager().is_game_Finished && world().time().scaled < 60) {
        frames(1);
        for (const auto& f : platform::Fighter::roster()) {
            inside = inside || in_an_obstacle(world(), *f);
            const engine::Vec3 p = f->object().transform.position;
            // Beside the barricade, past its end: round it, not through.
            if (!f->is_hero() && std::abs(p.x - barricade.x) < 0.5f) went_round = went_round || std::abs(p.z) > 2.4f;
        }
    }
    EXPECT_TRUE(manager().is_game_Finished);
    EXPECT_FALSE(manager().heroDied);
    EXPECT_TRUE(went_round);
    EXPECT_FALSE(inside);

    // The player's keys walk the hero into the barricade: it stops at its side.
    restart();
    enter({.level = 0, .autoplay = false});
    frames(2);
    engine::Object& hero = *manager().ref_Player;
    world().input().press("D");
    frames(120);
    EXPECT_NEAR(hero.transform.position.x, 2.5f, 0.01f);
    EXPECT_FALSE(in_an_obstacle(world(), hero.get<platform::Fighter>()));
}

}  // namespace
