// The fighting scene end to end: the level set-up from the menu's choices,
// the template's fighters, and the result they decide.
#include <string>

#include "engine/object.h"
#include "fight_scene.h"
#include "game/gameplay/HealthSystem.h"
#include "platform/fighting/Fighter.h"

namespace {

TEST_F(FightSceneTest, TheBotWinsTheFirstLevelsAndAStillHeroLoses) {
    for (int level : {0, 1, 2}) {
        restart();
        enter({.level = level});
        double t = fight();
        EXPECT_TRUE(manager().is_game_Finished) << "level " << level;
        EXPECT_FALSE(manager().heroDied) << "level " << level << " after " << t << " s";
        EXPECT_EQ(manager().totalEnemiesDefeated, level + 2);
    }
    for (int level : {0, 1}) {
        restart();
        enter({.level = level, .autoplay = false});
        double t = fight();
        EXPECT_TRUE(manager().heroDied) << "level " << level << " after " << t << " s";
    }
}

}  // namespace
