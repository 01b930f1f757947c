// The fighting level: health and deaths, the level manager's set-up and end
// check, and the level UI manager's end of level, caption and pause.
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "arena_scene.h"
#include "engine/core/world.h"
#include "platform/fighting/InputManager.h"

namespace {

// Hears the health event as the template's bars do.
class HealthEar : public engine::Component {
public:
    // The name is copied as text, so an entry stays readable even if the fighter it came from is
    // gone by the time a test looks at it.
    std::vector<std::pair<float, std::string>> heard;
    void OnHealthChange(float percentage, engine::Object* fighter) { heard.emplace_back(percentage, fighter->name()); }

protected:
    // The ear hears only what is raised after it wakes, so tests add it after enter() and before
    // the hits they count. The subscription pairs with the one dropped in on_destroy(), since the
    // event belongs to the HealthSystem class and not to one fighter.
    void awake() override { HealthSystem::onHealthChange.subscribe(*this, &HealthEar::OnHealthChange); }
    void on_destroy() override { HealthSystem::onHealthChange.unsubscribe(*this, &HealthEar::OnHealthChange); }
};
const engine::Registration<HealthEar> ear_registration("HealthEar", nullptr);

class LevelTest : public ArenaTest {
protected:
    // Every call makes a new object with an empty list of its own, so a test calls this once and
    // keeps the reference.
    HealthEar& ear() {
        auto& host = world().create_object("Ear");
        return host.add_component<HealthEar>();
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so a product that lands a hair under a whole number does not lose one: 1.9 s gives
    // 114 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

// ---- health ------------------------------------------------------------------

TEST_F(LevelTest, TheHeroStartsWithTheBoughtHealthAndTellsTheBars) {
    // Stored before enter(), because the hero takes its health from the store as it starts; the 30
    // becomes both its maximum and its current health.
    store().set_int("playerHealth", 30);
    HealthEar* listener = nullptr;
    enter("Day", 0);
    listener = &ear();
    frames(1);
    EXPECT_EQ(hero().MaxHp, 30);
    EXPECT_EQ(hero().CurrentHp, 30);
    // The hero first ran after the ear woke: the next change is the first it hears.
    hero().SubstractHealth(3);
    // Stops the test here if nothing was heard, since back() on an empty vector is undefined. The
    // share expected below is (30 - 3) / 30 = 0.9.
    ASSERT_FALSE(listener->heard.empty());
    EXPECT_FLOAT_EQ(listener->heard.back().first, 0.9f);
    EXPECT_EQ(listener->heard.back().second, "Hero_A");
}

TEST_F(LevelTest, HealthStaysWithinZeroAndMaxAndEveryChangeIsHeard) {
    enter("Day", 0);
    auto& listener = ear();
    auto& enemy = fighter("D0/E1");
    // A blocked hit leaves the health at 20 but still raises the event with the full share, which
    // is the first 1.0 in the list checked at the end.
    enemy.invulnerable = true;
    enemy.SubstractHealth(5);
    EXPECT_EQ(enemy.CurrentHp, 20);
    enemy.invulnerable = false;
    enemy.AddHealth(100);
    EXPECT_EQ(enemy.CurrentHp, 20);
    // Taking away the lowest int means adding more than an int can hold: 20 - INT_MIN does not
    // fit. The result has to end at the maximum of 20 and not wrap round to a negative value,
    // which would kill the enemy.
    enemy.SubstractHealth(std::numeric_limits<int>::min());  // no overflow at the edges
    EXPECT_EQ(enemy.CurrentHp, 20);
    enemy.SubstractHealth(50);
    EXPECT_EQ(enemy.CurrentHp, 0);
    EXPECT_TRUE(enemy.isDead());
    std::vector<float> heard;
    for (auto& [p, who] : listener.heard) heard.push_back(p);
    // One entry for each of the four calls, in order: the blocked hit, the heal at full health,
    // the lowest int and the killing blow. The first three leave 20 of 20, the last 0 of 20.
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(manager().totalEnemiesDefeated, 1);
}

TEST_F(LevelTest, AFighterDiesOnceUntilHealthBringsItBack) {
    // This level takes five defeats to win, so the two counted here do not end it.
    enter("Day", 1);
    auto& listener = ear();
    auto& enemy = fighter("D1/E1");
    kill("D1/E1");
    kill("D1/E1");  // a hit on the fallen: heard, but no second death
    EXPECT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(manager().totalEnemiesDefeated, 1);
    // Any health above zero makes the fighter alive again, so the next kill counts as a new defeat
    // and the total goes from 1 to 2.
    enemy.AddHealth(4);
    EXPECT_FALSE(enemy.isDead());
    EXPECT_EQ(manager().totalEnemiesDefeated, 1);  // healing reports nothing
    kill("D1/E1");
    EXPECT_EQ(manager().totalEnemiesDefeated, 2);
}

// Leaves the event from inside its own handler, as a bar hidden by a death does.
class OneShotEar : public engine::Component {
public:
    int heard = 0;
    void OnHealthChange(float, engine::Object*) {
        ++heard;
        // Changes the list of handlers while the event is still going through it. The raise has to
        // cope with that without skipping the handler that comes next.
        HealthSystem::onHealthChange.unsubscribe(*this, &OneShotEar::OnHealthChange);
    }
};
const engine::Registration<OneShotEar> one_shot_registration("OneShotEar", nullptr);

TEST_F(LevelTest, AHandlerMayLeaveTheEventWhileItIsRaised) {
    enter("Day", 0);
    auto& host = world().create_object("Ears");
    auto& once = host.add_component<OneShotEar>();
    // Subscribed by hand because this class has no awake() that does it. It must come before
    // ear(): if removing it shifted the list under a running raise, the listener behind it would
    // miss the first hit and hear 1 instead of 2.
    HealthSystem::onHealthChange.subscribe(once, &OneShotEar::OnHealthChange);
    auto& listener = ear();  // subscribed after it: still hears the same raise
    fighter("D0/E1").SubstractHealth(1);
    fighter("D0/E1").SubstractHealth(1);
    EXPECT_EQ(once.heard, 1);
    EXPECT_EQ(listener.heard.size(), 2u);
}

// ---- the level manager -------------------------------------------------------

TEST_F(LevelTest, TheLevelIsSetUpFromTheModeAndTheSelectedLevel) {
    struct Case {
        std::string mode;
        int level;
        // The label is the level index plus one after a space, so index 2 reads " 3" and index 0
        // reads " 1".
        std::string environment, entry, label;
        engine::Vec3 start;
    };
    for (const Case& c : {Case{"Day", 2, "Env/Day", "D2", " 3", {2, 0, 2}}, Case{"Night", 0, "Env/Night", "N0", " 1", {-5, 0, 0}}}) {
        // Each case needs a scene that no earlier set-up has touched, or the objects shown for the
        // day level could still be there when the night level is checked.
        restart();
        enter(c.mode, c.level, 1);
        EXPECT_TRUE(shown(c.environment)) << c.mode;
        EXPECT_TRUE(shown(c.entry + "/Props"));
        EXPECT_TRUE(shown(c.entry + "/Cols"));
        EXPECT_EQ(text("Canvas/Level"), c.label);
        EXPECT_EQ(manager().ref_Player->name(), "Hero_B");  // the vehicle's character
        EXPECT_EQ(find("Rig").transform.position, c.start);  // the scene's stand-in, moved at once
        EXPECT_NE(manager().ref_Player->transform.position, c.start);
        frames(1);  // 0.01 s later the spawned hero stands on the start
        EXPECT_EQ(manager().ref_Player->transform.position, c.start);
    }
    // The world is still the one from the last case, so these two lines look at the first night
    // level only.
    EXPECT_TRUE(shown("N0/E1"));
    EXPECT_EQ(text("Canvas/Enemies"), "1");
}

// A mode never chosen (the top bar's store leads into a level past the mode
// screen) is the mode screen's default: the day level, not an empty field.
TEST_F(LevelTest, WithoutAModeTheDayLevelIsPlayed) {
    enter("", 0);
    frames(2);
    for (const char* path : {"Env/Day", "D0/Props", "D0/E1"}) EXPECT_TRUE(shown(path)) << path;
    for (const char* path : {"Env/Night", "N0/E1"}) EXPECT_FALSE(shown(path)) << path;
    EXPECT_NE(manager().ref_Player->transform.position, (engine::Vec3{0, 0, -30}));
}

TEST_F(LevelTest, ALevelIndexPastTheListsPlaysTheLastLevel) {
    enter("Day", 7);
    // The index is cut to the last entry, 3 - 1 = 2, and the label follows the cut index and not
    // the 7 that was asked for.
    EXPECT_EQ(manager().ref_selected_level, 2);
    EXPECT_TRUE(shown("D2/Props"));
    EXPECT_EQ(text("Canvas/Level"), " 3");
    EXPECT_TRUE(logged("level index 7 is past the 3 levels of GM; playing the last"));
}

TEST_F(LevelTest, TheWinIsJudgedAgainstTheModesOwnLevel) {
    enter("Day", 1);  // day needs 5, the night entry of the same index 3
    for (int i = 1; i <= 3; ++i) kill("D1/E" + std::to_string(i));
    // Three defeats would be enough for the night entry at this index, so a level still running
    // here proves that the day entry's five is the number used.
    EXPECT_FALSE(manager().is_game_Finished);
    kill("D1/E4");
    kill("D1/E5");
    EXPECT_TRUE(manager().is_game_Finished);
    EXPECT_TRUE(logged("Total Enemies5"));
    EXPECT_EQ(store().get_int("coins", 0), 700);
}

TEST_F(LevelTest, TheFirstResultDecidesTheLevel) {
    enter("Day", 0);
    kill("D0/E1");
    kill("D0/E2");
    kill(manager().ref_Player->path());  // the hero falls after the win
    EXPECT_TRUE(manager().heroDied);
    // Longer than the five seconds a result panel waits, so a second, wrong panel would have had
    // time to appear too.
    seconds(6);
    EXPECT_TRUE(shown("Canvas/Won"));
    EXPECT_FALSE(shown("Canvas/Lost"));
    EXPECT_EQ(store().get_int("coins", 0), 700);

    // The store outlives a restart, which is why the coins of the first half are still there at
    // the end of the second.
    restart();
    enter("Day", 0);
    kill(manager().ref_Player->path());
    kill("D0/E1");
    kill("D0/E2");
    seconds(6);
    EXPECT_TRUE(shown("Canvas/Lost"));
    EXPECT_FALSE(shown("Canvas/Won"));
    EXPECT_EQ(store().get_int("coins", 0), 700);  // the first half's win only
}

TEST_F(LevelTest, TouchControlsShowThreeSecondsIntoTheLevel) {
    platform::InputManager::inputType = platform::InputManager::touch;
    enter("Day", 0);
    // 2.9 s and then 0.2 s more put one check just before the three second mark and one just after
    // it.
    seconds(2.9);
    EXPECT_FALSE(shown("Canvas/Touch"));
    EXPECT_FALSE(manager().is_Game_Started);
    seconds(0.2);
    EXPECT_TRUE(shown("Canvas/Touch"));
    EXPECT_TRUE(manager().is_Game_Started);
}

// ---- the level UI manager ----------------------------------------------------

TEST_F(LevelTest, AWinPaysUnlocksAndShowsThePanelLater) {
    store().set_int("coins", 1200);
    // Set by hand because no level grid has been opened in this test to set the count.
    Game_Controller::Instance()->totalLevels = 3;
    enter("Day", 0);
    // Counted after enter(), so that only sounds played from here on make a difference to the
    // check below.
    auto sounds_before = sounds().size();
    ui().GameEnd(uiManager::won);
    EXPECT_EQ(store().get_int("coins", 0), 1900);
    EXPECT_EQ(store().get_int("unlocklevels", 0), 1);
    EXPECT_EQ(text("Canvas/Won/Coins"), "700");
    EXPECT_EQ(text("Canvas/Won/Total"), "1900");
    EXPECT_FALSE(shown("Canvas/Buttons"));
    EXPECT_FALSE(shown("Canvas/PauseButton"));
    // The waits add up to 1.9, 2.1, 4.9 and 5.1 s after the win: the sound is pinned to about two
    // seconds and the panel to about five.
    seconds(1.9);
    EXPECT_EQ(sounds().size(), sounds_before + 1);  // only the fight-start cue so far
    seconds(0.2);
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().back(), "level_complete");
    seconds(2.8);
    EXPECT_FALSE(shown("Canvas/Won"));
    seconds(0.2);
    EXPECT_TRUE(shown("Canvas/Won"));
    ui().GameEnd(uiManager::won);  // a second report pays nothing more
    EXPECT_EQ(store().get_int("coins", 0), 1900);
}

TEST_F(LevelTest, ALossOrAnUnknownModeUnlocksNothing) {
    store().set_int("coins", 300);
    Game_Controller::Instance()->totalLevels = 3;
    enter("Day", 0);
    ui().GameEnd(uiManager::lost);
    EXPECT_EQ(store().get_int("coins", 0), 300);
    EXPECT_EQ(text("Canvas/Lost/Total"), "300");
    // Asks whether the key exists at all, since reading it with a default of 0 could not tell a
    // stored 0 from nothing stored.
    EXPECT_FALSE(store().has("unlocklevels"));
    seconds(5.1);
    EXPECT_TRUE(shown("Canvas/Lost"));

    restart();
    // enter() is given no mode, so the level runs with this stored one. The win still pays, 300 +
    // 700 = 1000, but neither mode's progress key may appear.
    store().set_string("ModeType", "Dusk");
    enter("", 0);
    ui().GameEnd(uiManager::won);
    EXPECT_EQ(store().get_int("coins", 0), 1000);
    EXPECT_FALSE(store().has("unlocklevels"));
    EXPECT_FALSE(store().has("unlockLevelsNight"));

    restart();
    enter("Day", 0);
    ui().GameEnd(3);  // hides the controls, nothing else
    EXPECT_FALSE(shown("Canvas/Buttons"));
    EXPECT_EQ(store().get_int("coins", 0), 1000);
}

TEST_F(LevelTest, NextRaisesTheModesLevelAndLeavesThroughTheLoadingPanel) {
    enter("Night", 0);
    // Stopped on purpose, as after a pause, so the check for a scale of 1 shows that
    // loadNextLevel() starts time again.
    world().set_time_scale(0);
    ui().loadNextLevel();
    auto gc = Game_Controller::Instance();
    EXPECT_EQ(gc->selected_Level_Night, 1);
    EXPECT_EQ(gc->selected_Level, 0);
    EXPECT_EQ(world().time().scale, 1);
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_EQ(component<loadingScene>("Canvas/Loading").scene_type, "Next");
}

TEST_F(LevelTest, PauseFreezesAndAsksForNoAdvertisementWithoutNetwork) {
    world().device().network = engine::Reachability::none;
    enter("Day", 0);
    ui().PauseResumeGame(1);
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_EQ(world().time().scale, 0);
    ui().PauseResumeGame(2);
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_EQ(world().time().scale, 1);
}

TEST_F(LevelTest, EveryVoiceCanCallAnEnemyDownAndTheCaptionGoesOffAfterTheFirst) {
    enter("Day", 1);
    std::set<int> picked;
    // Forty draws make it very unlikely that one of three clips is missed: with even draws the
    // chance is below one in a million. A range that stopped one short would leave the set at 0
    // and 1.
    for (int i = 0; i < 40; ++i) {
        ui().Enemy_enable();
        picked.insert(ui().rand);
    }
    EXPECT_EQ(picked, (std::set<int>{0, 1, 2}));  // the last clip included

    restart();
    enter("Day", 1);
    kill("D1/E1");
    EXPECT_TRUE(shown("Canvas/Down"));
    // The second kill falls one second into the caption. At 2.9 s it is still shown and at 3.1 s
    // it is gone, so the time runs from the first kill; a timer started again by the second would
    // last until 4 s.
    seconds(1);
    kill("D1/E2");
    seconds(1.9);
    EXPECT_TRUE(shown("Canvas/Down"));
    seconds(0.2);
    EXPECT_FALSE(shown("Canvas/Down"));
}

}  // namespace
